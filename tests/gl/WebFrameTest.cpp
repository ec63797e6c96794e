// In a page, a frame is drawn again only where it differs from the one before, over the picture
// the canvas kept. Frame after frame of a changing world, what it shows must be, to the bit, what
// the same frame drawn whole shows.
#include <gtest/gtest.h>

#include "platform/WebGl.h"
#include "render/ScoreBoard.h"
#include "render/ScreenSet.h"
#include "shell/Camera.h"
#include "shell/GameController.h"
#include "shell/GameState.h"
#include "support/GlContext.h"
#include "support/Scenario.h"
#include "support/ScratchDir.h"

#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> shownFrame() {
    std::vector<unsigned char> pixels(std::size_t(Camera::kWindowWidth) * Camera::kWindowHeight *
                                      4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, Camera::kWindowWidth, Camera::kWindowHeight, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    return pixels;
}

// The world as a frame of play draws it, with nothing moved on.
void drawWorld() {
    glPushMatrix();
    Camera::instance().apply();
    ScreenSet::instance().drawBackground(tileField.opaqueCover());
    tileField.draw();
    pickupManager.draw();
    fire.draw();
    ScoreBoard::instance().drawScore();
    glPopMatrix();
}

} // namespace

TEST(WebFrame, FramesDrawnAgainInPartShowWhatFramesDrawnWholeShow) {
    ScratchDir dir;
    for (const char* file : {"images/background.png", "images/tile.png", "images/black.png",
                             "images/fireback.png", "images/firemiddle.png", "images/circle.png",
                             "images/arrow.png", "images/diamond.png", "fonts/rabiohead.ttf"}) {
        dir.copyGameData(file);
    }
    GameController::instance().init();
    quietPickups();
    parkFireOn(tileOf(6, 6));
    gameState = GameState::Playing;
    // The first frame loads some pictures as it draws them, and is drawn whole, as is the next.
    drawAsAFrame(drawWorld);
    ASSERT_TRUE(webgl::lastFrameRedrawn().whole);
    drawAsAFrame(drawWorld);

    const long window = long(Camera::kWindowWidth) * Camera::kWindowHeight;
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"nothing changes", [] {}},
        {"the fire moves a tile", [] { parkFireOn(tileOf(7, 6)); }},
        {"tiles warm", [] {
             for (int column = 5; column < 9; ++column) {
                 tileOf(column, 6).setHeat(0.1f * float(column));
             }
         }},
        {"a tile burns through", [] { tileOf(2, 9).setState(TileState::Burnt); }},
        {"a cooldown appears", [] { spawnCooldown(); }},
        {"the score grows", [] { ScoreBoard::instance().add(250); }},
        {"the fire crosses the floor to a corner", [] { parkFireOn(tileOf(0, 0)); }},
        {"the fire and a far tile change together", [] {
             parkFireOn(tileOf(0, 1));
             tileOf(11, 11).setHeat(0.9f);
         }},
    };
    for (const auto& [what, change] : changes) {
        change();
        drawAsAFrame(drawWorld);
        const webgl::FrameRedrawn redrawn = webgl::lastFrameRedrawn();
        const std::vector<unsigned char> inPart = shownFrame();
        webgl::drawNextFrameWhole();
        drawAsAFrame(drawWorld);
        const std::vector<unsigned char> whole = shownFrame();
        int differing = 0;
        for (std::size_t i = 0; i < inPart.size(); ++i) {
            differing += inPart[i] != whole[i];
        }
        EXPECT_EQ(differing, 0) << what;
        // Each change is drawn again in part, and a frame with none draws nothing.
        EXPECT_FALSE(redrawn.whole) << what;
        EXPECT_LT(redrawn.pixels, window / 2) << what;
        if (what == "nothing changes") {
            EXPECT_EQ(redrawn.pixels, 0);
        } else {
            EXPECT_GT(redrawn.pixels, 0) << what;
        }
    }
}
