// The address checker's exit-time leak check must survive a loaded library's thread-local block that the
// heap puts 16 bytes past a page boundary (see gl_leak_suppressions.cpp). The GL driver's block lands there
// for about one build and command line in 256; this test puts a block there on purpose. The check runs as the
// test's process exits, so if it breaks, the test's run fails under ctest with the tracer's signal 11.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define SIGHTLINE_ADDRESS_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SIGHTLINE_ADDRESS_CHECKER 1
#endif
#endif

namespace {

#if defined(SIGHTLINE_ADDRESS_CHECKER)
constexpr std::size_t kTlsBlockBytes = 24;  // the library's thread-local block, as glibc asks malloc for it
// The address checker serves a 24-byte block from a 48-byte chunk (16 bytes of its header first), one
// chunk after another in address order for a thread that frees nothing in between.
constexpr std::uintptr_t kChunkStride = 48;
constexpr std::uintptr_t kPage = 4096;
constexpr std::uintptr_t kMisreadOffset = 16;  // a block this far into a page has its header misread

// Blocks taken to move the heap along; kept reachable from here so that they are no leaks. A 48-byte stride
// comes back to the same place in a page every 256 chunks.
void* heldBlocks[512];
#endif

}  // namespace

TEST(ExitLeakCheck, SurvivesALoadedLibrarysThreadLocalBlockJustPastAPage) {
#if !defined(SIGHTLINE_ADDRESS_CHECKER)
    GTEST_SKIP() << "only the address checker's exit-time leak check is at stake";
#else
    void* library = dlopen(SIGHTLINE_DYNAMIC_TLS_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto touchBlock = reinterpret_cast<char* (*)()>(dlsym(library, "touchDynamicTlsBlock"));
    ASSERT_NE(touchBlock, nullptr) << dlerror();

    std::uintptr_t wanted = 0;
    for (void*& held : heldBlocks) {
        held = std::malloc(kTlsBlockBytes);
        const std::uintptr_t next = reinterpret_cast<std::uintptr_t>(held) + kChunkStride;
        if (next % kPage == kMisreadOffset) {
            wanted = next;
            break;
        }
    }
    ASSERT_NE(wanted, 0u) << "no 24-byte block came near a page boundary";
    // The first use on this thread makes glibc allocate the block: it takes the next chunk.
    const auto block = reinterpret_cast<std::uintptr_t>(touchBlock());
    ASSERT_EQ(block, wanted) << "the thread-local block went elsewhere, so this run shows nothing";
#endif
}
