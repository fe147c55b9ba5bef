// German folding of texts for sorting and searching, as a German phone book
// orders names: letters compare without case, an umlaut as its base letter
// (ä as a, ö as o, ü as u), ß as ss, the accented Latin-1 letters as their
// base letter. Input and output are UTF-8; other characters pass unchanged.
//
// Threads: any (pure function).
#pragma once

#include <string>
#include <string_view>

std::string foldGerman(std::string_view utf8);
