#pragma once

// The SQLCipher library, loaded when the store first calls it (see
// sqlcipherlibrary.cpp). The store calls the library's functions by their
// names; the first call loads the library, and a call when it cannot be
// loaded throws store::Error naming the library and the reason.

namespace store {

// Loads the library if it is not loaded; throws store::Error when it cannot
// be loaded.
void RequireSqlCipher();

} // namespace store
