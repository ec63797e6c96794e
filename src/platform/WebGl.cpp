// The page's GL filled in: display lists, the attribute stack, and the calls the emulation takes
// otherwise than a desktop GL.
//
// A list is recorded once, its squares as triangles. Replaying it adds them to the frame's batch,
// placed by the modelview matrix and coloured by the current colour on the processor; the batch
// is drawn as one buffer and one draw whenever the state it is drawn with changes (a texture,
// a capability, the blending, the scissor box), and at the end of the frame. The emulation spends
// some fifteen WebGL calls on every draw, and the browser's GL most of a frame on the floor's 144
// squares drawn one by one; batched, the floor is a handful of draws. Lists are drawn in the order
// they are called, so what one covers of another is as on the desktop.
//
// The small pictures (the tiles, the pickups, the fire's layers, the font's glyphs), each a
// texture of its own, are also copied side by side into an atlas texture for their format, and
// a list draws from its picture's place there: the floor, whatever its tiles, or a line of text,
// is then one draw, not one each time the picture changes.
//
// A frame's draws are held until its end and compared with the frame before's: where they are the
// same, the canvas, which keeps its picture between frames, already shows what they would draw.
// Only the boxes of the window where they differ are drawn again, each cut by the scissor, so
// that a frame in play, whose fire, score and a few tiles change, fills a small part of the
// window rather than all of it; in a software WebGL, filling the window is most of a frame's
// cost. Every pixel drawn again is drawn from the frame's first draw up, by the same triangles in
// the same order, so it is the pixel a whole frame gives. Whatever the comparison cannot see (a
// texture's texels or sampling changed, a clear outside a frame, a new viewport, a canvas that
// does not keep its picture) has the next frame drawn whole.
#include "platform/WebGl.h"

#include <GL/glext.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace {

// A vertex of a list: position, then texture coordinates.
struct ListVertex {
    GLfloat x, y, s, t;
};

// One step of a display list, as the game's lists use them.
struct ListStep {
    enum class Kind { BindTexture, PushMatrix, PopMatrix, Translate, Draw } kind;
    GLuint texture = 0;
    GLfloat x = 0, y = 0, z = 0;
    std::vector<ListVertex> triangles = {};
};

// A vertex of the frame's batch: placed, textured and coloured.
struct BatchVertex {
    GLfloat x, y, z, s, t, r, g, b, a;
};

std::unordered_map<GLuint, std::vector<ListStep>> lists;
GLuint nextList = 1;
GLuint listBase = 0;

// The list being recorded (0 when none), and the vertices of the glBegin being recorded.
GLuint recording = 0;
std::vector<ListStep> recorded;
bool insideBegin = false;
GLenum beginMode = GL_QUADS;
std::vector<ListVertex> vertices;
GLfloat texS = 0, texT = 0;

// The state the attribute stack saves, as far as the game changes it.
struct Attributes {
    GLbitfield mask = 0;
    GLuint listBase = 0;
    GLfloat color[4] = {1, 1, 1, 1};
    std::vector<std::pair<GLenum, bool>> enabled;
    GLenum matrixMode = GL_MODELVIEW;
};
Attributes current;
std::vector<Attributes> attributeStack;

bool& enabledFlag(GLenum capability) {
    for (auto& [cap, on] : current.enabled) {
        if (cap == capability) {
            return on;
        }
    }
    current.enabled.emplace_back(capability, false);
    return current.enabled.back().second;
}

void (*gameDisplay)() = nullptr;
bool insideFrame = false;

std::vector<BatchVertex> batch;
GLuint batchBuffer = 0;
// The texture the game has bound, the one the batch draws with (an atlas, for a small picture),
// and the one bound in the browser's GL.
GLuint boundTexture = 0;
GLuint batchTexture = 0;
GLuint glTexture = 0;

void bindInGl(GLuint texture) {
    if (texture != glTexture) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexture = texture;
    }
}

// An atlas: texels of one format on the processor, uploaded before a draw that needs them.
// Pictures are placed on shelves, left to right.
constexpr int kAtlasSide = 1024;
constexpr int kAtlasMost = 128; // the largest picture taken in, on each side
struct Atlas {
    GLenum format;
    int bytes; // per texel
    std::vector<GLubyte> texels = {};
    GLuint texture = 0;
    bool changed = false;
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
};
Atlas atlases[] = {{GL_LUMINANCE_ALPHA, 2}, {GL_RGB, 3}, {GL_RGBA, 4}};
struct AtlasPlace {
    Atlas* atlas;
    int x, y, width, height; // the picture's own texels, inside its border
};
std::unordered_map<GLuint, AtlasPlace> atlasPlaces;
// Where each picture lies, by its texels and how it samples: textures of the same picture share
// a place, so that they draw the same to the bit (sampled at another place in the atlas, the
// filter's weights may round otherwise).
std::unordered_map<std::string, AtlasPlace> placesByPicture;

// How each texture wraps and filters, as the game set it (GL's defaults until then: wrapping,
// and minifying through mipmaps); an atlas wraps either way and filters linearly.
struct Sampling {
    bool clampS = false, clampT = false;
    bool minifiesLinearly = false, magnifiesLinearly = true, otherwise = false;
    bool linear() const { return minifiesLinearly && magnifiesLinearly && !otherwise; }
};
std::unordered_map<GLuint, Sampling> sampling;

GLuint drawnWith(GLuint texture) {
    const auto placed = atlasPlaces.find(texture);
    return placed == atlasPlaces.end() ? texture : placed->second.atlas->texture;
}

// Binds what the batch draws with, an atlas uploaded first where it changed.
void bindForDrawing(GLuint texture) {
    for (Atlas& atlas : atlases) {
        if (texture != 0 && texture == atlas.texture && atlas.changed) {
            bindInGl(atlas.texture);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GLint(atlas.format), kAtlasSide, kAtlasSide, 0,
                         atlas.format, GL_UNSIGNED_BYTE, atlas.texels.data());
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            atlas.changed = false;
        }
    }
    bindInGl(texture);
}

// Copies a picture into its format's atlas, and notes its place there; false when it does not
// fit. Around it the atlas holds, one texel deep, what the picture's own texture would sample
// past its edges, the edge texel where it clamps and the far side where it wraps, so that
// linear filtering reads there what it reads in the picture's own texture.
bool placeInAtlas(GLuint texture, GLenum format, int width, int height, const GLubyte* texels,
                  int rowBytes) {
    Atlas* atlas = nullptr;
    for (Atlas& candidate : atlases) {
        if (candidate.format == format) {
            atlas = &candidate;
        }
    }
    const Sampling how = sampling[texture];
    if (!atlas || !how.linear() || width > kAtlasMost || height > kAtlasMost) {
        return false;
    }
    std::string picture = std::to_string(format) + " " + std::to_string(width) + " " +
                          std::to_string(height) + (how.clampS ? " s" : " ") +
                          (how.clampT ? "t " : " ");
    for (int row = 0; row < height; ++row) {
        const auto* start = reinterpret_cast<const char*>(texels) + std::size_t(row) * rowBytes;
        picture.append(start, std::size_t(width) * atlas->bytes);
    }
    if (const auto same = placesByPicture.find(picture); same != placesByPicture.end()) {
        atlasPlaces.insert_or_assign(texture, same->second);
        return true;
    }
    if (atlas->shelfX + width + 2 > kAtlasSide) {
        atlas->shelfX = 0;
        atlas->shelfY += atlas->shelfHeight;
        atlas->shelfHeight = 0;
    }
    if (atlas->shelfY + height + 2 > kAtlasSide) {
        return false;
    }
    const AtlasPlace place{atlas, atlas->shelfX + 1, atlas->shelfY + 1, width, height};
    atlasPlaces.insert_or_assign(texture, place);
    placesByPicture.emplace(std::move(picture), place);
    atlas->shelfX += width + 2;
    atlas->shelfHeight = std::max(atlas->shelfHeight, height + 2);
    if (atlas->texture == 0) {
        glGenTextures(1, &atlas->texture);
        bindInGl(atlas->texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        atlas->texels.assign(std::size_t(atlas->bytes) * kAtlasSide * kAtlasSide, 0);
    }
    const auto reach = [](int i, int size, bool clamp) {
        return clamp ? std::clamp(i, 0, size - 1) : (i + size) % size;
    };
    for (int row = -1; row <= height; ++row) {
        const int fromRow = reach(row, height, how.clampT);
        for (int col = -1; col <= width; ++col) {
            const int fromCol = reach(col, width, how.clampS);
            const GLubyte* from =
                texels + std::size_t(fromRow) * rowBytes + std::size_t(fromCol) * atlas->bytes;
            GLubyte* to = &atlas->texels[std::size_t(atlas->bytes) *
                                         (std::size_t(place.y + row) * kAtlasSide + place.x + col)];
            std::copy(from, from + atlas->bytes, to);
        }
    }
    atlas->changed = true;
    return true;
}

// What else the game has set that a draw or a clear depends on, as it set it.
struct Settings {
    GLenum blendSource = GL_ONE, blendDestination = GL_ZERO;
    GLenum alphaFunction = GL_ALWAYS;
    GLclampf alphaReference = 0;
    std::array<GLint, 4> scissorBox = {};
    std::array<GLfloat, 4> clearColor = {};

    bool operator==(const Settings&) const = default;
};
Settings settings;
bool scissorBoxKnown = false;
std::optional<std::array<GLint, 4>> viewportBox;

// The state a draw or a clear of the frame is made with.
struct DrawState {
    std::vector<std::pair<GLenum, bool>> enabled;
    Settings settings;
    std::array<GLfloat, 16> projection = {};

    bool on(GLenum capability) const {
        for (const auto& [cap, isOn] : enabled) {
            if (cap == capability) {
                return isOn;
            }
        }
        return false;
    }
    void set(GLenum capability, bool isOn) {
        for (auto& [cap, was] : enabled) {
            if (cap == capability) {
                was = isOn;
                return;
            }
        }
        enabled.emplace_back(capability, isOn);
    }
    bool operator==(const DrawState&) const = default;
};

DrawState stateNow() {
    DrawState state{current.enabled, settings, {}};
    glGetFloatv(GL_PROJECTION_MATRIX, state.projection.data());
    return state;
}

// Brings the browser's GL from the state it has to the one wanted. Capabilities the game never
// changed are off.
void applyState(const DrawState& wanted, DrawState& inGl) {
    for (const auto& [capability, on] : wanted.enabled) {
        if (inGl.on(capability) != on) {
            on ? glEnable(capability) : glDisable(capability);
            inGl.set(capability, on);
        }
    }
    for (std::size_t i = 0; i < inGl.enabled.size(); ++i) {
        const auto [capability, on] = inGl.enabled[i];
        if (on && !wanted.on(capability)) {
            glDisable(capability);
            inGl.enabled[i].second = false;
        }
    }
    const Settings& want = wanted.settings;
    Settings& has = inGl.settings;
    if (want.blendSource != has.blendSource || want.blendDestination != has.blendDestination) {
        glBlendFunc(want.blendSource, want.blendDestination);
    }
    if (want.alphaFunction != has.alphaFunction || want.alphaReference != has.alphaReference) {
        glAlphaFunc(want.alphaFunction, want.alphaReference);
    }
    if (want.scissorBox != has.scissorBox) {
        glScissor(want.scissorBox[0], want.scissorBox[1], want.scissorBox[2], want.scissorBox[3]);
    }
    if (want.clearColor != has.clearColor) {
        glClearColor(want.clearColor[0], want.clearColor[1], want.clearColor[2],
                     want.clearColor[3]);
    }
    has = want;
    if (wanted.projection != inGl.projection) {
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(wanted.projection.data());
        glMatrixMode(current.matrixMode);
        inGl.projection = wanted.projection;
    }
}

// A box of window pixels, from its left and bottom to short of its right and top.
struct Box {
    int left = 0, bottom = 0, right = 0, top = 0;

    bool empty() const { return left >= right || bottom >= top; }
    long area() const { return empty() ? 0 : long(right - left) * (top - bottom); }
    Box around(const Box& other) const {
        return {std::min(left, other.left), std::min(bottom, other.bottom),
                std::max(right, other.right), std::max(top, other.top)};
    }
    Box within(const Box& other) const {
        return {std::max(left, other.left), std::max(bottom, other.bottom),
                std::min(right, other.right), std::min(top, other.top)};
    }
};

// A draw of the frame (its triangles, with the texture they are drawn from), or a clear.
struct Step {
    GLbitfield clearMask = 0;
    DrawState state;
    GLuint texture = 0;
    std::vector<BatchVertex> vertices = {};
    // Where each triangle, and the whole step, can reach in the window.
    std::vector<Box> triangleBoxes = {};
    Box reach = {};
};

// The steps of the frame being drawn, held until its end while holding, and those of the frame
// the canvas shows; drawWholeNext when the canvas may show something else.
std::vector<Step> steps;
std::vector<Step> stepsBefore;
bool holding = false;
bool drawWholeNext = true;
webgl::FrameRedrawn lastRedrawn;

void drawTriangles(const std::vector<BatchVertex>& vertices, GLuint texture) {
    bindForDrawing(texture);
    if (batchBuffer == 0) {
        glGenBuffers(1, &batchBuffer);
    }
    glBindBuffer(GL_ARRAY_BUFFER, batchBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(BatchVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    // The vertices are placed already.
    if (current.matrixMode != GL_MODELVIEW) {
        glMatrixMode(GL_MODELVIEW);
    }
    glPushMatrix();
    glLoadIdentity();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(BatchVertex), nullptr);
    glTexCoordPointer(2, GL_FLOAT, sizeof(BatchVertex),
                      reinterpret_cast<const void*>(offsetof(BatchVertex, s)));
    glColorPointer(4, GL_FLOAT, sizeof(BatchVertex),
                   reinterpret_cast<const void*>(offsetof(BatchVertex, r)));
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glPopMatrix();
    if (current.matrixMode != GL_MODELVIEW) {
        glMatrixMode(current.matrixMode);
    }
    glColor4f(current.color[0], current.color[1], current.color[2], current.color[3]);
}

// Inside a frame the batch becomes a step of it, drawn at the frame's end; outside, it is drawn
// at once.
void flushBatch() {
    if (batch.empty()) {
        return;
    }
    if (holding) {
        steps.push_back({0, stateNow(), batchTexture, batch});
    } else {
        drawTriangles(batch, batchTexture);
    }
    batch.clear();
}

// Where a triangle can reach in the window, a pixel more on each side than its corners'
// places, worked out as the browser's GL works them out; the whole viewport for one that
// reaches behind the eye.
Box triangleBox(const BatchVertex* corners, const std::array<GLfloat, 16>& p,
                const std::array<GLint, 4>& view) {
    const Box whole{view[0], view[1], view[0] + view[2], view[1] + view[3]};
    float left = 0, right = 0, bottom = 0, top = 0;
    for (int i = 0; i < 3; ++i) {
        const BatchVertex& v = corners[i];
        const float w = p[3] * v.x + p[7] * v.y + p[11] * v.z + p[15];
        if (!(w > 1e-6f)) {
            return whole;
        }
        const float x = (p[0] * v.x + p[4] * v.y + p[8] * v.z + p[12]) / w;
        const float y = (p[1] * v.x + p[5] * v.y + p[9] * v.z + p[13]) / w;
        const float windowX = float(view[0]) + (x + 1.0f) * 0.5f * float(view[2]);
        const float windowY = float(view[1]) + (y + 1.0f) * 0.5f * float(view[3]);
        if (!std::isfinite(windowX) || !std::isfinite(windowY)) {
            return whole;
        }
        left = i == 0 ? windowX : std::min(left, windowX);
        right = i == 0 ? windowX : std::max(right, windowX);
        bottom = i == 0 ? windowY : std::min(bottom, windowY);
        top = i == 0 ? windowY : std::max(top, windowY);
    }
    const auto pixel = [](float at) { return int(std::clamp(at, -1e6f, 1e6f)); };
    return Box{pixel(std::floor(left)) - 1, pixel(std::floor(bottom)) - 1,
               pixel(std::ceil(right)) + 1, pixel(std::ceil(top)) + 1}
        .within(whole);
}

void placeInWindow(Step& step, const std::array<GLint, 4>& view) {
    const Box whole{view[0], view[1], view[0] + view[2], view[1] + view[3]};
    if (step.clearMask) {
        step.reach = whole;
        return;
    }
    step.triangleBoxes.clear();
    step.reach = {};
    for (std::size_t i = 0; i + 2 < step.vertices.size(); i += 3) {
        const Box box = triangleBox(&step.vertices[i], step.state.projection, view);
        step.triangleBoxes.push_back(box);
        step.reach = step.reach.empty() ? box : box.empty() ? step.reach : step.reach.around(box);
    }
}

// Boxes to draw again, joined where they overlap or where that adds little; at most a few, so
// that each is one pass over the frame's steps. They never overlap: a pixel drawn in two passes
// would take a see-through draw twice.
constexpr std::size_t kMostBoxes = 6;
constexpr long kJoinSlack = 32 * 32;

void addDirty(std::vector<Box>& dirty, Box box) {
    if (box.empty()) {
        return;
    }
    for (std::size_t i = 0; i < dirty.size();) {
        const Box joined = dirty[i].around(box);
        if (!dirty[i].within(box).empty() ||
            joined.area() <= dirty[i].area() + box.area() + kJoinSlack) {
            box = joined;
            dirty.erase(dirty.begin() + long(i));
            i = 0;
        } else {
            ++i;
        }
    }
    dirty.push_back(box);
}

void limitDirty(std::vector<Box>& dirty) {
    while (dirty.size() > kMostBoxes) {
        std::size_t a = 0, b = 1;
        long cheapest = -1;
        for (std::size_t i = 0; i < dirty.size(); ++i) {
            for (std::size_t j = i + 1; j < dirty.size(); ++j) {
                const long added =
                    dirty[i].around(dirty[j]).area() - dirty[i].area() - dirty[j].area();
                if (cheapest < 0 || added < cheapest) {
                    cheapest = added;
                    a = i;
                    b = j;
                }
            }
        }
        const Box joined = dirty[a].around(dirty[b]);
        dirty.erase(dirty.begin() + long(b));
        dirty.erase(dirty.begin() + long(a));
        addDirty(dirty, joined);
    }
}

// Where this frame's steps draw otherwise than the frame before's, step by step in order;
// nothing when a clear differs, which the whole frame must then show.
std::optional<std::vector<Box>> whereFramesDiffer() {
    std::vector<Box> dirty;
    const std::size_t count = std::max(steps.size(), stepsBefore.size());
    for (std::size_t i = 0; i < count; ++i) {
        const Step* before = i < stepsBefore.size() ? &stepsBefore[i] : nullptr;
        const Step* now = i < steps.size() ? &steps[i] : nullptr;
        if (before && now && before->clearMask == now->clearMask &&
            before->texture == now->texture && before->state == now->state) {
            const std::size_t triangles =
                std::max(before->triangleBoxes.size(), now->triangleBoxes.size());
            for (std::size_t t = 0; t < triangles; ++t) {
                const bool inBefore = t < before->triangleBoxes.size();
                const bool inNow = t < now->triangleBoxes.size();
                if (inBefore && inNow &&
                    std::memcmp(&before->vertices[3 * t], &now->vertices[3 * t],
                                3 * sizeof(BatchVertex)) == 0) {
                    continue;
                }
                if (inBefore) {
                    addDirty(dirty, before->triangleBoxes[t]);
                }
                if (inNow) {
                    addDirty(dirty, now->triangleBoxes[t]);
                }
            }
            continue;
        }
        if ((before && before->clearMask) || (now && now->clearMask)) {
            return std::nullopt;
        }
        if (before) {
            addDirty(dirty, before->reach);
        }
        if (now) {
            addDirty(dirty, now->reach);
        }
    }
    limitDirty(dirty);
    return dirty;
}

// Whether the canvas keeps its picture from one frame to the next: only then can a frame draw
// less than the whole window.
bool canvasKeepsPicture() {
#ifdef __EMSCRIPTEN__
    static const bool keeps = EM_ASM_INT({
        const attributes = Module.ctx && Module.ctx.getContextAttributes();
        return attributes && attributes.preserveDrawingBuffer ? 1 : 0;
    });
    return keeps;
#else
    return false;
#endif
}

// Draws the steps, or of each only what lies in the box, cut to it by the scissor.
void drawSteps(DrawState& inGl, const std::optional<Box>& box) {
    std::vector<BatchVertex> inBox;
    for (const Step& step : steps) {
        DrawState state = step.state;
        if (box) {
            if (step.reach.within(*box).empty()) {
                continue;
            }
            Box cut = *box;
            if (state.on(GL_SCISSOR_TEST)) {
                const auto& s = state.settings.scissorBox;
                cut = cut.within({s[0], s[1], s[0] + s[2], s[1] + s[3]});
                if (cut.empty()) {
                    continue;
                }
            }
            state.set(GL_SCISSOR_TEST, true);
            state.settings.scissorBox = {cut.left, cut.bottom, cut.right - cut.left,
                                         cut.top - cut.bottom};
        }
        applyState(state, inGl);
        if (step.clearMask) {
            glClear(step.clearMask);
            continue;
        }
        if (!box) {
            drawTriangles(step.vertices, step.texture);
            continue;
        }
        inBox.clear();
        for (std::size_t t = 0; t < step.triangleBoxes.size(); ++t) {
            if (!step.triangleBoxes[t].within(*box).empty()) {
                inBox.insert(inBox.end(), step.vertices.begin() + long(3 * t),
                             step.vertices.begin() + long(3 * t + 3));
            }
        }
        if (!inBox.empty()) {
            drawTriangles(inBox, step.texture);
        }
    }
}

// Draws the frame's steps: only where they differ from the frame before's when the canvas still
// shows that frame, and whole otherwise; then leaves the browser's GL in the game's state.
void drawHeldFrame() {
    flushBatch();
    DrawState inGl = stateNow();
    const DrawState gameState = inGl;
    const bool inPartPossible = viewportBox && canvasKeepsPicture();
    const long windowArea = viewportBox ? long((*viewportBox)[2]) * (*viewportBox)[3] : 0;
    if (inPartPossible) {
        for (Step& step : steps) {
            placeInWindow(step, *viewportBox);
        }
    }
    std::optional<std::vector<Box>> dirty;
    long dirtyArea = 0;
    if (inPartPossible && !drawWholeNext) {
        dirty = whereFramesDiffer();
        if (dirty) {
            for (const Box& box : *dirty) {
                dirtyArea += box.area();
            }
            // Drawn in parts that fill most of the window, a frame costs more than drawn whole.
            if (dirtyArea * 2 > windowArea) {
                dirty.reset();
            }
        }
    }
    if (dirty) {
        for (const Box& box : *dirty) {
            drawSteps(inGl, box);
        }
        lastRedrawn = {false, int(dirty->size()), dirtyArea};
    } else {
        drawSteps(inGl, std::nullopt);
        lastRedrawn = {true, 1, windowArea};
    }
    applyState(gameState, inGl);
    std::swap(steps, stepsBefore);
    steps.clear();
    drawWholeNext = !inPartPossible;
}

// Something the comparison of frames cannot see: what the frame holds so far is drawn whole
// now, the rest at once as it comes, and the next frame whole.
void drawWholeFromHere() {
    drawWholeNext = true;
    if (holding) {
        drawHeldFrame();
        holding = false;
        stepsBefore.clear();
        drawWholeNext = true;
    }
}

void batchTriangles(const std::vector<ListVertex>& triangles) {
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    const GLfloat* c = current.color;
    // A picture's coordinates are its texture's; in an atlas they are moved to its place there.
    GLfloat s0 = 0, t0 = 0, sScale = 1, tScale = 1;
    const auto placed = atlasPlaces.find(boundTexture);
    if (placed != atlasPlaces.end() && batchTexture == placed->second.atlas->texture) {
        const AtlasPlace& place = placed->second;
        s0 = GLfloat(place.x) / kAtlasSide;
        t0 = GLfloat(place.y) / kAtlasSide;
        sScale = GLfloat(place.width) / kAtlasSide;
        tScale = GLfloat(place.height) / kAtlasSide;
    }
    for (const ListVertex& v : triangles) {
        batch.push_back({m[0] * v.x + m[4] * v.y + m[12], m[1] * v.x + m[5] * v.y + m[13],
                         m[2] * v.x + m[6] * v.y + m[14], s0 + v.s * sScale, t0 + v.t * tScale,
                         c[0], c[1], c[2], c[3]});
    }
    if (!insideFrame) {
        flushBatch();
    }
}

void bindTextureNow(GLuint texture) {
    if (drawnWith(texture) != batchTexture) {
        flushBatch();
        batchTexture = drawnWith(texture);
    }
    boundTexture = texture;
}

void displayFrame() {
    webgl::frame(gameDisplay);
}

// Quads become two triangles each: the emulation's quads take an index buffer of their own.
std::vector<ListVertex> asTriangles(const std::vector<ListVertex>& quads) {
    std::vector<ListVertex> triangles = {};
    triangles.reserve(quads.size() / 4 * 6);
    for (std::size_t i = 0; i + 3 < quads.size(); i += 4) {
        for (std::size_t corner : {0, 1, 2, 0, 2, 3}) {
            triangles.push_back(quads[i + corner]);
        }
    }
    return triangles;
}

void recordDraw() {
    ListStep step{ListStep::Kind::Draw};
    step.triangles = beginMode == GL_QUADS ? asTriangles(vertices) : vertices;
    if (!step.triangles.empty()) {
        recorded.push_back(std::move(step));
    }
}

void replay(const std::vector<ListStep>& steps) {
    for (const ListStep& step : steps) {
        switch (step.kind) {
        case ListStep::Kind::BindTexture:
            bindTextureNow(step.texture);
            break;
        case ListStep::Kind::PushMatrix:
            glPushMatrix();
            break;
        case ListStep::Kind::PopMatrix:
            glPopMatrix();
            break;
        case ListStep::Kind::Translate:
            glTranslatef(step.x, step.y, step.z);
            break;
        case ListStep::Kind::Draw:
            batchTriangles(step.triangles);
            break;
        }
    }
}

} // namespace

namespace webgl {

void begin(GLenum mode) {
    insideBegin = true;
    if (recording) {
        beginMode = mode;
        vertices.clear();
    } else {
        // Drawn at once, after what the batch holds, from the game's own texture.
        drawWholeFromHere();
        flushBatch();
        bindInGl(boundTexture);
        glBegin(mode);
    }
}

void end() {
    insideBegin = false;
    if (recording) {
        recordDraw();
    } else {
        glEnd();
    }
}

void vertex2f(GLfloat x, GLfloat y) {
    if (recording) {
        vertices.push_back({x, y, texS, texT});
    } else {
        glVertex2f(x, y);
    }
}

void texCoord2f(GLfloat s, GLfloat t) {
    if (recording) {
        texS = s;
        texT = t;
    } else {
        glTexCoord2f(s, t);
    }
}

// Nothing the game draws is lit, so a normal changes nothing on the screen; inside glBegin the
// emulation would take it for a vertex attribute and skew what follows.
void normal3f(GLfloat x, GLfloat y, GLfloat z) {
    if (!recording && !insideBegin) {
        glNormal3f(x, y, z);
    }
}

void bindTexture(GLenum target, GLuint texture) {
    if (recording && target == GL_TEXTURE_2D) {
        recorded.push_back({ListStep::Kind::BindTexture, texture});
    } else if (target == GL_TEXTURE_2D) {
        bindTextureNow(texture);
    } else {
        glBindTexture(target, texture);
    }
}

void pushMatrix() {
    if (recording) {
        recorded.push_back({ListStep::Kind::PushMatrix});
    } else {
        glPushMatrix();
    }
}

void popMatrix() {
    if (recording) {
        recorded.push_back({ListStep::Kind::PopMatrix});
    } else {
        glPopMatrix();
    }
}

void translatef(GLfloat x, GLfloat y, GLfloat z) {
    if (recording) {
        recorded.push_back({ListStep::Kind::Translate, 0, x, y, z, {}});
    } else {
        glTranslatef(x, y, z);
    }
}

// A desktop GL clamps the current colour to 0..1 as it is set; the batch hands its colours to
// the shader as they are stored, so they are clamped here, or a tint past 1 would draw brighter
// and more opaque in a page than on the desktop.
void color4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    const GLfloat given[4] = {red, green, blue, alpha};
    for (int i = 0; i < 4; ++i) {
        current.color[i] = std::clamp(given[i], 0.0f, 1.0f);
    }
    glColor4f(current.color[0], current.color[1], current.color[2], current.color[3]);
}

void enable(GLenum capability) {
    flushBatch();
    enabledFlag(capability) = true;
    glEnable(capability);
}

void disable(GLenum capability) {
    flushBatch();
    enabledFlag(capability) = false;
    glDisable(capability);
}

void blendFunc(GLenum source, GLenum destination) {
    flushBatch();
    settings.blendSource = source;
    settings.blendDestination = destination;
    glBlendFunc(source, destination);
}

void alphaFunc(GLenum function, GLclampf reference) {
    flushBatch();
    settings.alphaFunction = function;
    settings.alphaReference = reference;
    glAlphaFunc(function, reference);
}

// The batch is placed in the projection it was drawn under.
void matrixMode(GLenum mode) {
    if (mode == GL_PROJECTION) {
        flushBatch();
    }
    current.matrixMode = mode;
    glMatrixMode(mode);
}

// WebGL knows no GL_CLAMP; at the edges of the game's textures, which are sampled with linear
// filtering only inside [0, 1], clamping to the edge texel looks the same.
void texParameteri(GLenum target, GLenum name, GLint value) {
    drawWholeFromHere();
    flushBatch();
    if ((name == GL_TEXTURE_WRAP_S || name == GL_TEXTURE_WRAP_T) && value == GL_CLAMP) {
        value = GL_CLAMP_TO_EDGE;
    }
    if (target == GL_TEXTURE_2D) {
        // Wrapping other than repeating or clamping to the edge, or filtering other than
        // linear, the atlas cannot give: a texture set so is drawn from its own, as is one set
        // after its upload.
        Sampling& how = sampling[boundTexture];
        switch (name) {
        case GL_TEXTURE_WRAP_S:
        case GL_TEXTURE_WRAP_T:
            (name == GL_TEXTURE_WRAP_S ? how.clampS : how.clampT) = value == GL_CLAMP_TO_EDGE;
            how.otherwise = how.otherwise || (value != GL_REPEAT && value != GL_CLAMP_TO_EDGE);
            break;
        case GL_TEXTURE_MIN_FILTER:
            how.minifiesLinearly = value == GL_LINEAR;
            break;
        case GL_TEXTURE_MAG_FILTER:
            how.magnifiesLinearly = value == GL_LINEAR;
            break;
        default:
            how.otherwise = true;
        }
        atlasPlaces.erase(boundTexture);
        bindInGl(boundTexture);
    }
    glTexParameteri(target, name, value);
    batchTexture = drawnWith(boundTexture);
}

// WebGL 1 takes a texture only in the format of its data: luminance-alpha data makes a
// luminance-alpha texture, which samples as the RGBA texture a desktop GL makes of it would.
void texImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                GLint border, GLenum format, GLenum type, const void* pixels) {
    (void)internalFormat;
    drawWholeFromHere();
    flushBatch();
    if (target == GL_TEXTURE_2D) {
        bindInGl(boundTexture);
    }
    glTexImage2D(target, level, GLint(format), width, height, border, format, type, pixels);
    // Rows start where the unpack alignment puts them.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    const int bytes = format == GL_LUMINANCE_ALPHA ? 2 : format == GL_RGB ? 3 : 4;
    const int rowBytes = (width * bytes + alignment - 1) / alignment * alignment;
    const bool small = target == GL_TEXTURE_2D && level == 0 && border == 0 && pixels &&
                       type == GL_UNSIGNED_BYTE && width > 0 && height > 0;
    if (!(small && placeInAtlas(boundTexture, format, width, height,
                                static_cast<const GLubyte*>(pixels), rowBytes))) {
        atlasPlaces.erase(boundTexture);
    }
    // The batch draws with whatever the texture now is drawn with.
    batchTexture = drawnWith(boundTexture);
}

// WebGL has no perspective-correction hint (its texturing always is) nor a shading model to
// choose: the game draws each square in one colour, so flat and smooth shading look the same.
void hint(GLenum target, GLenum mode) {
    if (target != GL_PERSPECTIVE_CORRECTION_HINT) {
        glHint(target, mode);
    }
}

void shadeModel(GLenum) {}

// A clear made outside a frame would show at once as a blank canvas in place of the still screen
// on it, where a desktop's clear goes to the hidden back buffer; so only frames clear, and the
// next frame is drawn whole in its place.
void clear(GLbitfield mask) {
    if (!insideFrame) {
        drawWholeNext = true;
        return;
    }
    flushBatch();
    if (holding) {
        steps.push_back({mask, stateNow()});
    } else {
        glClear(mask);
    }
}

void clearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) {
    settings.clearColor = {red, green, blue, alpha};
    glClearColor(red, green, blue, alpha);
}

// The batch is cut by the scissor box it was drawn under.
void scissor(GLint x, GLint y, GLsizei width, GLsizei height) {
    flushBatch();
    settings.scissorBox = {x, y, width, height};
    scissorBoxKnown = true;
    glScissor(x, y, width, height);
}

void viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    drawWholeFromHere();
    flushBatch();
    viewportBox = {x, y, width, height};
    glViewport(x, y, width, height);
}

void deleteTextures(GLsizei count, const GLuint* textures) {
    drawWholeFromHere();
    flushBatch();
    for (GLsizei i = 0; i < count; ++i) {
        atlasPlaces.erase(textures[i]);
        sampling.erase(textures[i]);
        if (textures[i] == glTexture) {
            glTexture = 0;
        }
    }
    glDeleteTextures(count, textures);
}

void frame(void (*draw)()) {
    if (!scissorBoxKnown) {
        // GL's own box, the window's, until the game sets one.
        glGetIntegerv(GL_SCISSOR_BOX, settings.scissorBox.data());
        scissorBoxKnown = true;
    }
    insideFrame = true;
    holding = true;
    draw();
    if (holding) {
        drawHeldFrame();
    } else {
        flushBatch();
    }
    holding = false;
    insideFrame = false;
}

FrameRedrawn lastFrameRedrawn() {
    return lastRedrawn;
}

void drawNextFrameWhole() {
    drawWholeNext = true;
}

void displayFunc(void (*display)()) {
    gameDisplay = display;
    glutDisplayFunc(display ? displayFrame : nullptr);
}

} // namespace webgl

// What the emulation lacks altogether.

GLuint glGenLists(GLsizei range) {
    const GLuint first = nextList;
    nextList += GLuint(range);
    return first;
}

void glNewList(GLuint list, GLenum) {
    recording = list;
    recorded.clear();
}

void glEndList() {
    lists[recording] = std::move(recorded);
    recorded.clear();
    recording = 0;
}

void glCallList(GLuint list) {
    const auto found = lists.find(list);
    if (found != lists.end()) {
        replay(found->second);
    }
}

void glCallLists(GLsizei n, GLenum type, const GLvoid* names) {
    if (type != GL_UNSIGNED_BYTE) {
        return;
    }
    const auto* bytes = static_cast<const GLubyte*>(names);
    for (GLsizei i = 0; i < n; ++i) {
        glCallList(listBase + bytes[i]);
    }
}

void glListBase(GLuint base) {
    listBase = base;
}

void glDeleteLists(GLuint list, GLsizei range) {
    for (GLsizei i = 0; i < range; ++i) {
        lists.erase(list + GLuint(i));
    }
}

void glPushAttrib(GLbitfield mask) {
    current.mask = mask;
    current.listBase = listBase;
    attributeStack.push_back(current);
}

void glPopAttrib() {
    if (attributeStack.empty()) {
        return;
    }
    const Attributes saved = std::move(attributeStack.back());
    attributeStack.pop_back();
    if (saved.mask & GL_LIST_BIT) {
        listBase = saved.listBase;
    }
    if (saved.mask & GL_CURRENT_BIT) {
        webgl::color4f(saved.color[0], saved.color[1], saved.color[2], saved.color[3]);
    }
    if (saved.mask & GL_ENABLE_BIT) {
        // A capability first changed after the push was off at the push.
        for (auto& [capability, on] : current.enabled) {
            bool wasOn = false;
            for (const auto& [savedCapability, savedOn] : saved.enabled) {
                if (savedCapability == capability) {
                    wasOn = savedOn;
                }
            }
            if (on != wasOn) {
                wasOn ? webgl::enable(capability) : webgl::disable(capability);
            }
        }
    }
    if (saved.mask & GL_TRANSFORM_BIT) {
        webgl::matrixMode(saved.matrixMode);
    }
}

// Keys do nothing in the game; a page has no key repeat to switch off for it.
void glutIgnoreKeyRepeat(int) {}
