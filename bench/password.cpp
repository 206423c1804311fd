// Times one password check: the digest of an entered password compared
// with a stored field, as at every guarded launch, page change and exit.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "menu/passwords.h"

int main() {
    const std::string stored16 = menu::StoredForm(menu::PasswordText("secret"), 16);
    const std::string stored45 = menu::StoredForm(menu::PasswordText("secret"), 45);
    std::vector<double> ms;
    bool ok = true;
    for (int i = 0; i < 9; ++i) {
        const std::string& field = i % 2 ? stored45 : stored16;
        auto t0 = std::chrono::steady_clock::now();
        ok = menu::PasswordMatches(menu::PasswordText("SECRET"), field) && ok;
        auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("password_check_ms %.2f%s\n", ms[ms.size() / 2], ok ? "" : " (no match!)");
    return ok ? 0 : 1;
}
