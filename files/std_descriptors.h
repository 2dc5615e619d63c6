// The standard descriptors 0, 1 and 2 of a program started with one of them closed.
#pragma once

namespace zunk {

// Opens /dev/null on each of 0, 1 and 2 that is closed, so that the next file the program opens
// cannot take its number and receive what is meant for standard input, output or error. Each is
// opened the other way round (0 for writing, 1 and 2 for reading), so that its use still fails as
// on a closed descriptor: output meant for a closed standard output is lost, and seen to be.
// Call it first in main, before anything can open a file; a program that cannot do it ends with
// status 1.
void KeepStandardDescriptorsSafe();

}  // namespace zunk
