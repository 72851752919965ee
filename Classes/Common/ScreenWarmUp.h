#pragma once

#include <initializer_list>

// Fills, while the signed-in user looks at the home screen, the caches that the tabs' first
// drawings would otherwise fill inside their first frames: the faces of the fonts the screens
// draw text in (fontconfig's matching, pango's font sets, the glyphs of common characters, and
// for the faces of names the face that draws Chinese) and
// the images that each tab shows when it first opens. Without it a tab's first open spends most
// of its frame on them.
//
// Rules:
// - A tab's root screen adds its images when it is made; start() (the shell's first appearance)
//   begins the warming, which adding more later goes on with.
// - The faces go one a frame on the main loop, whose font maps draw them, each step about a
//   millisecond; the images are decoded on a worker into the images' caches.
// - A face or image is warmed once per process.
// - Main thread only.
class ScreenWarmUp {
public:
    static void addImages(std::initializer_list<const char*> names);
    static void start();
    // Whether steps are still to run.
    static bool isWarming();
};
