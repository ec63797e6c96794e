// The page's GL stand-in, built for this machine against a GL that records what reaches the
// browser's: the colours a frame's batch hands to the shader must be those a desktop GL draws.
#include <gtest/gtest.h>

// Built with the stand-in's own definitions, so that the names below are GL's, not its macros.
#include "platform/WebGl.h"

#include <GL/glext.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

// The vertices the last batch carried: place, texture coordinates, colour.
struct Vertex {
    GLfloat x, y, z, s, t, r, g, b, a;
};
std::vector<Vertex> uploaded;
int draws = 0;
std::vector<GLfloat> translation = {0, 0};
void (*frame)() = nullptr;
// The last pictures uploaded whole into 1024-texel textures: the atlases, by format.
std::vector<GLubyte> atlas, rgbAtlas;
GLint alignment = 4;

} // namespace

// The browser's GL as far as the stand-in reaches it: the batch's buffer and the modelview
// translation are kept, everything else is taken and dropped.
extern "C" {
void glBufferData(GLenum, GLsizeiptr size, const void* data, GLenum) {
    const auto* vertices = static_cast<const Vertex*>(data);
    uploaded.assign(vertices, vertices + size / GLsizeiptr(sizeof(Vertex)));
}
void glGetFloatv(GLenum, GLfloat* m) {
    for (int i = 0; i < 16; ++i) {
        m[i] = i % 5 == 0 ? 1.0f : 0.0f;
    }
    m[12] = translation[0];
    m[13] = translation[1];
}
void glTranslatef(GLfloat x, GLfloat y, GLfloat) {
    translation = {translation[0] + x, translation[1] + y};
}
void glutDisplayFunc(void (*display)()) {
    frame = display;
}
void glBegin(GLenum) {}
void glEnd() {}
void glVertex2f(GLfloat, GLfloat) {}
void glTexCoord2f(GLfloat, GLfloat) {}
void glNormal3f(GLfloat, GLfloat, GLfloat) {}
void glBindTexture(GLenum, GLuint) {}
void glPushMatrix() {}
void glPopMatrix() {}
void glLoadIdentity() {}
void glColor4f(GLfloat, GLfloat, GLfloat, GLfloat) {}
void glEnable(GLenum) {}
void glDisable(GLenum) {}
void glBlendFunc(GLenum, GLenum) {}
void glAlphaFunc(GLenum, GLclampf) {}
void glMatrixMode(GLenum) {}
void glTexParameteri(GLenum, GLenum, GLint) {}
void glTexImage2D(GLenum, GLint, GLint, GLsizei width, GLsizei height, GLint, GLenum format, GLenum,
                  const void* pixels) {
    const auto* texels = static_cast<const GLubyte*>(pixels);
    if (format == GL_LUMINANCE_ALPHA && width == 1024 && height == 1024) {
        atlas.assign(texels, texels + 2 * 1024 * 1024);
    } else if (format == GL_RGB && width == 1024 && height == 1024) {
        rgbAtlas.assign(texels, texels + 3 * 1024 * 1024);
    }
}
void glPixelStorei(GLenum, GLint value) {
    alignment = value;
}
void glGetIntegerv(GLenum name, GLint* value) {
    if (name == GL_SCISSOR_BOX) {
        std::fill(value, value + 4, 0);
    } else {
        *value = alignment;
    }
}
void glLoadMatrixf(const GLfloat*) {}
void glClearColor(GLclampf, GLclampf, GLclampf, GLclampf) {}
void glViewport(GLint, GLint, GLsizei, GLsizei) {}
void glGenTextures(GLsizei n, GLuint* textures) {
    for (GLsizei i = 0; i < n; ++i) {
        textures[i] = GLuint(1000 + i);
    }
}
void glDeleteTextures(GLsizei, const GLuint*) {}
void glHint(GLenum, GLenum) {}
void glClear(GLbitfield) {}
void glScissor(GLint, GLint, GLsizei, GLsizei) {}
void glBindBuffer(GLenum, GLuint) {}
void glGenBuffers(GLsizei n, GLuint* buffers) {
    for (GLsizei i = 0; i < n; ++i) {
        buffers[i] = GLuint(i + 1);
    }
}
void glEnableClientState(GLenum) {}
void glDisableClientState(GLenum) {}
void glVertexPointer(GLint, GLenum, GLsizei, const void*) {}
void glTexCoordPointer(GLint, GLenum, GLsizei, const void*) {}
void glColorPointer(GLint, GLenum, GLsizei, const void*) {}
void glDrawArrays(GLenum, GLint, GLsizei) {
    ++draws;
}
}

namespace {

GLuint square = 0;
GLfloat tint[4] = {};

// A frame as the game draws a tinted sprite: the colour set, then the sprite's list called.
void drawTintedSquare() {
    webgl::color4f(tint[0], tint[1], tint[2], tint[3]);
    glCallList(square);
}

} // namespace

// The fire's column is tinted past 1 in green and alpha, and a tint may fall below 0: a desktop GL
// clamps each to 0..1 as it is set, so the batch must carry the clamped colour.
TEST(WebGlBatch, ColoursReachTheShaderClampedAsADesktopGlClampsThem) {
    square = glGenLists(1);
    glNewList(square, GL_COMPILE);
    webgl::begin(GL_QUADS);
    webgl::vertex2f(0, 0);
    webgl::vertex2f(1, 0);
    webgl::vertex2f(1, 1);
    webgl::vertex2f(0, 1);
    webgl::end();
    glEndList();
    webgl::displayFunc(drawTintedSquare);
    ASSERT_NE(frame, nullptr);

    const GLfloat given[][4] = {{1.0f, 1.1f, 0.5f, 1.0333f}, {-0.2f, 0.25f, 2.0f, -1.0f}};
    const GLfloat drawn[][4] = {{1.0f, 1.0f, 0.5f, 1.0f}, {0.0f, 0.25f, 1.0f, 0.0f}};
    for (int i = 0; i < 2; ++i) {
        std::copy(given[i], given[i] + 4, tint);
        uploaded.clear();
        frame();
        ASSERT_EQ(uploaded.size(), 6u) << "the square, as two triangles";
        for (const Vertex& v : uploaded) {
            EXPECT_EQ(v.r, drawn[i][0]);
            EXPECT_EQ(v.g, drawn[i][1]);
            EXPECT_EQ(v.b, drawn[i][2]);
            EXPECT_EQ(v.a, drawn[i][3]);
        }
    }
}

namespace {

// Uploads a picture as the game does, filtered linearly, and clamped to its edges or wrapping.
void uploadPicture(GLuint texture, GLenum format, int width, int height,
                   const std::vector<GLubyte>& texels, bool clamp) {
    webgl::bindTexture(GL_TEXTURE_2D, texture);
    if (clamp) {
        webgl::texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        webgl::texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    }
    webgl::texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    webgl::texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    webgl::texImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, format, GL_UNSIGNED_BYTE,
                      texels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

// A list that binds the texture and draws a unit square over its part from (0, 0) to (across, 1),
// its corners from the texture's (0, 0) on; the third is the far one.
void recordSquare(GLuint list, GLuint texture, GLfloat across) {
    glNewList(list, GL_COMPILE);
    webgl::bindTexture(GL_TEXTURE_2D, texture);
    webgl::begin(GL_QUADS);
    webgl::texCoord2f(0, 0);
    webgl::vertex2f(0, 1);
    webgl::texCoord2f(0, 1);
    webgl::vertex2f(0, 0);
    webgl::texCoord2f(across, 1);
    webgl::vertex2f(1, 0);
    webgl::texCoord2f(across, 0);
    webgl::vertex2f(1, 1);
    webgl::end();
    glEndList();
}

// Whether the atlas holds the picture with its texture coordinates' (0, 0) at the vertex's, and
// around it, one texel deep, what the picture's own texture samples past its edges.
void expectPlacedWithItsBorder(const std::vector<GLubyte>& atlasTexels, int bytes,
                               const Vertex& corner, const std::vector<GLubyte>& own, int width,
                               int height, bool clamp) {
    const int x = int(corner.s * 1024 + 0.5f), y = int(corner.t * 1024 + 0.5f);
    const auto reach = [clamp](int i, int size) {
        return clamp ? std::clamp(i, 0, size - 1) : (i + size) % size;
    };
    for (int row = -1; row <= height; ++row) {
        for (int col = -1; col <= width; ++col) {
            const int ownRow = reach(row, height), ownCol = reach(col, width);
            for (int channel = 0; channel < bytes; ++channel) {
                EXPECT_EQ(
                    int(atlasTexels[std::size_t(bytes) * (std::size_t(y + row) * 1024 + x + col) +
                                    channel]),
                    own[std::size_t(bytes) * (ownRow * width + ownCol) + channel])
                    << "at (" << col << ", " << row << ")";
            }
        }
    }
}

// Two glyphs as the font makes them: luminance-alpha textures of their own, each with a list
// that binds it and draws its quad over the part of it the glyph covers.
constexpr int kGlyphWidth = 4, kGlyphHeight = 2;
GLuint glyphLists = 0;

std::vector<GLubyte> glyphTexels(int glyph) {
    std::vector<GLubyte> texels(2 * kGlyphWidth * kGlyphHeight);
    for (std::size_t i = 0; i < texels.size(); ++i) {
        texels[i] = GLubyte(10 * glyph + i + 1);
    }
    return texels;
}

void drawTwoGlyphs() {
    glCallList(glyphLists);
    glCallList(glyphLists + 1);
}

GLuint tileList = 0;

void drawTile() {
    glCallList(tileList);
}

} // namespace

// A line of text is one draw, from the atlas, each glyph's corners on its own texels there, with
// a border that holds what wrapping its own texture would sample past its edges.
TEST(WebGlBatch, GlyphsDrawTogetherFromTheAtlasAtTheirOwnTexels) {
    glyphLists = glGenLists(2);
    for (int glyph = 0; glyph < 2; ++glyph) {
        const GLuint texture = GLuint(20 + glyph);
        uploadPicture(texture, GL_LUMINANCE_ALPHA, kGlyphWidth, kGlyphHeight, glyphTexels(glyph),
                      false);
        recordSquare(glyphLists + GLuint(glyph), texture, 0.75f);
    }
    webgl::displayFunc(drawTwoGlyphs);
    uploaded.clear();
    draws = 0;
    frame();
    EXPECT_EQ(draws, 1);
    ASSERT_EQ(uploaded.size(), 12u) << "two quads, as four triangles";
    ASSERT_EQ(atlas.size(), 2u * 1024 * 1024) << "no atlas uploaded";

    for (int glyph = 0; glyph < 2; ++glyph) {
        SCOPED_TRACE("glyph " + std::to_string(glyph));
        // The first vertex is the quad's corner at (0, 0) of the glyph's own texture.
        const Vertex& corner = uploaded[std::size_t(6 * glyph)];
        expectPlacedWithItsBorder(atlas, 2, corner, glyphTexels(glyph), kGlyphWidth, kGlyphHeight,
                                  false);
        // The far corner, three quarters across and all the way down, in atlas texels.
        const int x = int(corner.s * 1024 + 0.5f), y = int(corner.t * 1024 + 0.5f);
        const Vertex& far = uploaded[std::size_t(6 * glyph + 2)];
        EXPECT_FLOAT_EQ(far.s * 1024, float(x) + 0.75f * kGlyphWidth);
        EXPECT_FLOAT_EQ(far.t * 1024, float(y) + kGlyphHeight);
    }
}

// A picture that clamps, as the tiles do, has its edge texels around it in the atlas.
TEST(WebGlBatch, APictureThatClampsHasItsEdgesAroundItInTheAtlas) {
    constexpr int kWidth = 3, kHeight = 2;
    std::vector<GLubyte> texels(3 * kWidth * kHeight);
    for (std::size_t i = 0; i < texels.size(); ++i) {
        texels[i] = GLubyte(i + 1);
    }
    uploadPicture(30, GL_RGB, kWidth, kHeight, texels, true);
    tileList = glGenLists(1);
    recordSquare(tileList, 30, 1.0f);
    webgl::displayFunc(drawTile);
    uploaded.clear();
    frame();
    ASSERT_EQ(uploaded.size(), 6u);
    ASSERT_EQ(rgbAtlas.size(), 3u * 1024 * 1024) << "no atlas uploaded";
    expectPlacedWithItsBorder(rgbAtlas, 3, uploaded[0], texels, kWidth, kHeight, true);
}
