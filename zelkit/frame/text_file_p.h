#pragma once

#include <QString>

namespace zelkit {

class TextModel;

// Writes the text exactly as it stands (no line end added). A file that cannot
// be written raises the platform's file error.
void SaveTextToFile(const TextModel& text, const QString& path);
// Sets the text to the file's lines, each ended by CR LF; runs of empty lines
// shrink as the joining rules say (one to three empty lines vanish, four or
// five leave one). A missing file raises the file-not-found error.
void LoadTextFromFile(TextModel& text, const QString& path);
// The text LoadTextFromFile makes of a file's contents.
QString joinTextFileLines(const QString& contents);

}  // namespace zelkit
