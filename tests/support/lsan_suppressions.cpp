// Linked into every test program. fontconfig, which cairo and pango use for text, keeps
// process-wide caches that it never frees; they are not leaks of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
