// For the programs linked as static executables: SQLite's default file
// layer can load extensions with dlopen, which no program here asks for,
// and the C library's dlopen in a static program needs the very glibc it
// was built with at run time. The link sends SQLite's calls here instead
// (--wrap=dlopen), so that an attempt fails at once, as where loading is
// not supported, and the link has no dlopen to warn about. (The C
// library's character set converters load through its own internal entry
// points, which this does not touch.)
extern "C" void* __wrap_dlopen(const char*, int) { return nullptr; }
