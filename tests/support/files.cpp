/*
 * Reads files whole and checks source text against regular expressions, stripping comments first
 * so that a rule is not broken by a mere mention in one.
 */
#include "tests/support/files.h"

#include <fstream>
#include <iterator>

namespace korva::test {

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string source_without_comments(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s.compare(i, 2, "//") == 0) {
            while (i < s.size() && s[i] != '\n')
                ++i;
            // The line break is kept so that the code on either side of the comment stays on
            // separate lines.
            out += '\n';
        } else if (s.compare(i, 2, "/*") == 0 && (i == 0 || s[i - 1] != '"') &&
                   s.compare(i, 6, "/*PRG") != 0) {
            const size_t fim = s.find("*/", i + 2);
            // Stops on the closing slash, which the loop's increment then passes; an unterminated
            // comment swallows the rest of the text.
            i = fim == std::string::npos ? s.size() : fim + 1;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::vector<std::string> broken_rules(const std::string& source,
                                      const std::vector<SourceRule>& rules) {
    const std::string text = source_without_comments(source);
    std::vector<std::string> broken;
    for (const SourceRule& r : rules)
        if (std::regex_search(text, r.pattern)) broken.push_back(r.name);
    return broken;
}

}  // namespace korva::test
