#pragma once
// A script of statements as SQL*Plus reads one: a statement ends at a ';' outside quotes and
// comments, so one line may hold several; one that begins with BEGIN or DECLARE ends at a line
// holding only '/'.
#include <istream>
#include <string>
#include <vector>

namespace korva::tools {

// lines, when given, receives the line (from 1) on which each statement begins.
std::vector<std::string> split_script(std::istream& in, std::vector<int>* lines = nullptr);

}  // namespace korva::tools
