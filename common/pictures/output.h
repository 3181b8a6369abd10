// Where pictures go, as the command line sets it (command_line.cpp), and what the program's end
// does with them (program_end.cpp).
#pragma once

#include <cstdio>

// What the command line asked of the pictures, the DOT file aside.
struct PictureSettings {
    bool text = false;            // --draw: text pictures on standard output
    bool everyStep = false;       // --draw=steps: a picture after every step that changes a structure
    bool pauseAfterEach = false;  // --step: wait for Enter at the terminal after each picture
    bool color = false;           // --color: what changed is coloured as well as marked
};
void setPictures(const PictureSettings& settings);
const PictureSettings& pictureSettings();

// Graphviz graphs into this file (nullptr: none). The file stays open until finishDot().
void drawAsDot(std::FILE* file);
// Closes the DOT file: false when a write to it failed (then errno says why).
bool finishDot();

// The last picture left out of a long run, drawn as the program ends unless a picture was drawn
// after it (drawAtTheEnd); without one it does nothing.
void drawLastPicture();

// --html=FILE: the run recorded as it goes (its dialogue and its pictures), for a step player page
// written into path at the end by finishHtml.
void recordAsHtml(const char* path);
// Writes the page, titled `title`, whole or not at all: false when that failed (errno says why);
// true also when no page was asked for.
bool finishHtml(const char* title);
