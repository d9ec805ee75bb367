// Whole-file text operations (UTF-8): the log file, exported records, imported word lists.
#pragma once
#include <string>
#include <vector>

namespace askisi {

// True when path names something that exists and is not a directory.
bool FileExists(const std::string& path);
// Creates or overwrites the file with text exactly (UTF-8, no BOM); throws std::runtime_error
// naming the path on failure.
void CreateText(const std::string& path, const std::string& text);
// Appends text in one write, creating the file if missing; on failure the file is cut back to its
// old length where possible, and std::runtime_error naming the path is thrown.
void AppendText(const std::string& path, const std::string& text);
// The file's lines split on "\n", "\r\n" and "\r", without terminators; a final terminator gives no
// extra empty line and a leading UTF-8 BOM is skipped. Throws std::runtime_error
// "Could not find file '<path>'" when it is missing.
std::vector<std::string> ReadAllLines(const std::string& path);

}  // namespace askisi
