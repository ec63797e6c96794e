// What a release's end-to-end test needs that a plain build lacks: the zip made, the package
// installed, the emulator. The stage of scripts/test that makes it runs the test with
// EMBERDASH_RELEASE_STAGE set, and there anything missing fails the test; in a plain ctest the
// test is skipped at once and says what is missing.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>

// The paths among these that do not exist, in a sentence; empty when all do.
inline std::string missingPrerequisites(std::initializer_list<std::filesystem::path> paths) {
    std::string missing;
    for (const std::filesystem::path& path : paths) {
        if (!std::filesystem::exists(path)) {
            missing += (missing.empty() ? "missing: " : ", ") + path.string();
        }
    }
    return missing;
}

inline bool inReleaseStage() {
    return std::getenv("EMBERDASH_RELEASE_STAGE") != nullptr;
}

// In a test body or a fixture's SetUp: what is missing, in a sentence, or empty.
#define SKIP_IF_MISSING(what)                                                                      \
    if (const std::string absent = (what); !absent.empty()) {                                      \
        if (inReleaseStage()) {                                                                    \
            FAIL() << absent;                                                                      \
        }                                                                                          \
        GTEST_SKIP() << absent << " (its stage of scripts/test makes it)";                         \
    }
