/*
 * Turns the text of a start argument into a page number from 1 to kPages, and checks such a number
 * against the pages on disk. Parsing falls back to page 1 on unusable text, while a page not in
 * use ends in Fail.
 */
#include <cctype>
#include <string>

#include "menu/files.h"
#include "menu/menu.h"
#include "menu/state.h"

namespace menu {

int PageFromArgument(const std::string& argument) {
    std::size_t i = 0;
    bool negative = false;
    if (i < argument.size() && (argument[i] == '+' || argument[i] == '-')) {
        negative = argument[i] == '-';
        ++i;
    }
    std::string whole, fraction;
    while (i < argument.size() && std::isdigit(static_cast<unsigned char>(argument[i]))) whole += argument[i++];
    if (i < argument.size() && argument[i] == '.') {
        ++i;
        while (i < argument.size() && std::isdigit(static_cast<unsigned char>(argument[i])))
            fraction += argument[i++];
    }
    if (whole.empty() && fraction.empty()) return 1;

    std::size_t firstDigit = whole.find_first_not_of('0');
    whole = firstDigit == std::string::npos ? "" : whole.substr(firstDigit);
    // Leading zeros are gone by now, so 007 passes as 7, and the length limit keeps std::stoi from
    // overflowing on a long run of digits.
    if (whole.size() > 3) return 1;
    int value = whole.empty() ? 0 : std::stoi(whole);

    // Round half to even, looking at the fraction's digits exactly.
    if (!fraction.empty()) {
        char first = fraction[0];
        bool restZero = fraction.find_first_not_of('0', 1) == std::string::npos;
        // 2.5 stays 2 and 3.5 becomes 4, but 2.51 becomes 3 because a later digit is not zero.
        if (first > '5' || (first == '5' && !restZero) || (first == '5' && restZero && value % 2 == 1)) ++value;
    }
    if (negative && value != 0) return 1;
    if (value < 1 || value > kPages) return 1;
    return value;
}

void RefuseMissingPage(int page) {
    if (page == 1) return;  // made on the first start
    const int pages = PagesInUseOnDisk();
    if (page <= pages) return;
    Fail("there is no page " + std::to_string(page) + ": the menu has " +
         (pages == 1 ? std::string("page 1 only") : "pages 1 to " + std::to_string(pages)) +
         " (Edit, Add Page adds one)");
}

}  // namespace menu
