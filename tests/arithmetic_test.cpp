// The arithmetic programs beyond their transcript cases (cases/*.cases): a full disk.
#include <gtest/gtest.h>

#include "transcript.h"

namespace {

// spherevol writes through the C++ stream; a failed write must still be caught at exit.
TEST(SphereVolume, AFullDiskIsReported)
{
    RunOptions options;
    options.outputToFullDevice = true;
    checkTranscript({"full_disk", "spherevol", "2\n", "", 1, "spherevol: cannot write standard output"}, options);
}

}  // namespace
