#include <gtest/gtest.h>

#include <cerrno>

#include "os.h"
#include "output.h"

// The one failure names the file and the system's reason, or says that the
// write failed when the stream had no system error to give.
TEST(Fail, NamesTheFileAndTheReason) {
    struct Case {
        const char *file;
        int error;
        const char *message;
    };
    const Case cases[] = {
        {".20.in", EISDIR, ".20.in: Is a directory"},
        {".35.out", ENOSPC, ".35.out: No space left on device"},
        {".24.in", 0, ".24.in: write error"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        try {
            errno = c.error;
            fail(c.file, system_reason());
        } catch (const Failure &failure) {
            EXPECT_EQ(failure.said, c.message);
        }
    }
}
