// Where routines' coroutine frames live: blocks of a few size classes, kept for reuse once a routine ends,
// so a routine started every shot or every second allocates only the first few times. Frames larger
// than the biggest class go to the heap as usual. The small classes start with a stock of blocks, so
// the first routines of a level take no heap either. Safe from any thread.
// Depends on: the standard library only.
#pragma once

#include <cstddef>

namespace sl::routine_frames {

void* allocate(std::size_t size);
void release(void* frame, std::size_t size) noexcept;
// Makes the pool and its stock now (a world being made), not in the frame of the first routine.
void prepare();

}  // namespace sl::routine_frames
