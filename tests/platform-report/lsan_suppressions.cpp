// fontconfig keeps a small configuration object for the life of the process and never frees
// it; that is not ours to fix, so the leak checker is told to pass over it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
