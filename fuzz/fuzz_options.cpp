// AddressSanitizer's defaults for every target (ASAN_OPTIONS still overrides them).
//
// The sanitizer records the stack of every allocation, unwinding it by frame pointers, and
// keeps each distinct stack for the life of the process. Qt and the system libraries are built
// without frame pointers, so past their first frame the walk reads whatever the registers
// held: nearly every allocation made through Qt (a QString, a list) gets a stack never seen
// before, and the store grows by kilobytes an input, to gigabytes in a long run. Two frames,
// the allocator and its caller, are always read right; a finding is reproduced with full
// stacks by running its input with ASAN_OPTIONS=malloc_context_size=30:fast_unwind_on_malloc=0.
//
// Freed memory waits in a quarantine before it is used again, so a use after free is caught:
// 64 MB of it, not the default 256 MB. One input allocates far less than that, so what it
// frees stays quarantined to its end and for many inputs after; the larger quarantine, with
// the allocator's pools around it, only lifted every run by some 300 MB more.
extern "C" const char* __asan_default_options() {
    return "malloc_context_size=2:quarantine_size_mb=64";
}
