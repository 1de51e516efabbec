#pragma once

// What the stand-in vendor libraries share: their script comes from the
// environment, read on every call, and every call is appended as one line
// to the file named by QF_STANDIN_LOG. None of them ever sees a PIN.

#include <string>
#include <vector>

namespace standin {

void Log(const std::string& line);
// The variable's value; `fallback` when it is unset.
std::string Env(const char* name, const std::string& fallback = {});
// A comma-separated list of integers; empty for an empty text.
std::vector<long> Numbers(const std::string& text);

} // namespace standin
