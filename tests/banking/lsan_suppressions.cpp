// Fontconfig, which cairo uses for the text it draws, keeps process-wide caches that it never
// frees; they are not leaks of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
