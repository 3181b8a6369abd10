// The program's view of the file system, made in its own mount namespace: the system's folders
// read-only, a few harmless devices and its own terminal, a fresh /proc of its own processes, a
// private /tmp holding its working folder, and the files it was given; nothing of the teacher's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "confine.h"

// Its working folder inside, with its home and temporary folder in it.
constexpr const char* insideWorkFolder = "/tmp/case";

// In the keeper, in new user and mount namespaces, before any program runs: the view made and
// entered, its working folder the current one; `terminal` names the program's terminal, if it has
// one, and /tmp holds four times the file size limit. False when a step failed (errno says why).
bool buildView(const std::vector<Kept>& kept, const std::string& terminal, std::uint64_t fileMegabytes);

// The folders above `path`, made where missing.
void makeParents(const std::string& path);
