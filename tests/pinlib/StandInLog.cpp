#include "StandInLog.h"

#include <cstdio>
#include <cstdlib>

namespace standin {

void Log(const std::string& line)
{
    const std::string path = Env("QF_STANDIN_LOG");
    if (path.empty())
        return;
    if (FILE* file = std::fopen(path.c_str(), "a")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}

std::string Env(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : fallback;
}

std::vector<long> Numbers(const std::string& text)
{
    std::vector<long> numbers;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto comma = text.find(',', pos);
        // Base 0 also accepts "0x" hex; "7,9" gives 7 then 9, and a trailing comma adds no entry.
        numbers.push_back(std::strtol(text.substr(pos, comma - pos).c_str(), nullptr, 0));
        if (comma == std::string::npos)
            break;
        pos = comma + 1;
    }
    return numbers;
}

} // namespace standin
