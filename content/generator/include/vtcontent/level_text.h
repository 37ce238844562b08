// The text of a level file as its readers take it: line by line, each line
// numbered from 1 for the messages and without the carriage return of a file
// written on another system.
#pragma once

#include <string>
#include <vector>

namespace vtcontent {

struct LevelTextLine {
  int number;        // the line's number in the file, from 1
  std::string text;  // the line without its end (no '\n', no '\r')
};

// Every line of text, in order; a last line without its '\n' counts too.
std::vector<LevelTextLine> LevelTextLines(const std::string& text);

// A line that holds nothing for a reader: empty, or a comment (its first
// character is comment).
inline bool IsBlankOrComment(const std::string& line, char comment) { return line.empty() || line[0] == comment; }

}  // namespace vtcontent
