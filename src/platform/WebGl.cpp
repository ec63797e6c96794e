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
#include "platform/WebGl.h"

#include <GL/glext.h>
#include <algorithm>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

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

void flushBatch() {
    if (batch.empty()) {
        return;
    }
    bindForDrawing(batchTexture);
    if (batchBuffer == 0) {
        glGenBuffers(1, &batchBuffer);
    }
    glBindBuffer(GL_ARRAY_BUFFER, batchBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch.size() * sizeof(BatchVertex)), batch.data(),
                 GL_STREAM_DRAW);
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
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(batch.size()));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glPopMatrix();
    if (current.matrixMode != GL_MODELVIEW) {
        glMatrixMode(current.matrixMode);
    }
    glColor4f(current.color[0], current.color[1], current.color[2], current.color[3]);
    batch.clear();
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
    glBlendFunc(source, destination);
}

void alphaFunc(GLenum function, GLclampf reference) {
    flushBatch();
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

// A page's canvas keeps no picture between frames: the browser hands each frame a cleared one.
// A clear made outside a frame would show at once as a blank canvas in place of the still screen
// on it, where a desktop's clear goes to the hidden back buffer; so only frames clear.
void clear(GLbitfield mask) {
    if (insideFrame) {
        flushBatch();
        glClear(mask);
    }
}

// The batch is cut by the scissor box it was drawn under.
void scissor(GLint x, GLint y, GLsizei width, GLsizei height) {
    flushBatch();
    glScissor(x, y, width, height);
}

void deleteTextures(GLsizei count, const GLuint* textures) {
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
    insideFrame = true;
    draw();
    flushBatch();
    insideFrame = false;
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
