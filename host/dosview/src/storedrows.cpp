// Rows of the name store in one buffer.
#include <stdexcept>

#include "host/namestore.h"

namespace host {

// Both limits are checked before anything is stored, so a refused row leaves the buffer unchanged.
void StoredRows::add(std::string_view host, std::string_view dos) {
    // The buffer stays below 4 GB.
    if (dos.size() > UINT8_MAX || bytes_.size() + host.size() + dos.size() > UINT32_MAX)
        throw std::length_error("StoredRows");
    // Taken before the append: in an empty buffer, "a.txt" with "A.TXT" starts at 0, and the next
    // row at 10.
    starts_.push_back(static_cast<std::uint32_t>(bytes_.size()));
    dosLengths_.push_back(static_cast<std::uint8_t>(dos.size()));
    bytes_.append(host).append(dos);
}

void StoredRows::add(const std::vector<StoredName>& rows) {
    for (const StoredName& r : rows) add(r.host, r.dos);
}

bool StoredRows::sameAs(const std::vector<StoredName>& rows) const {
    // Equal counts keep every index below valid; order matters too.
    if (rows.size() != size()) return false;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (host(i) != rows[i].host || dos(i) != rows[i].dos) return false;
    return true;
}

}  // namespace host
