#include <gtest/gtest.h>

#include <cerrno>

#include "os.h"
#include "output.h"

// The one error message names the file and the system's reason, or says that
// the write failed when the stream had no system error to give.
TEST(Fail, NamesTheFileAndTheReason) {
    struct Case {
        const char *file;
        int error;
        const char *message;
    };
    const Case cases[] = {
        {".20.in", EISDIR, "ratiogen: \\.20\\.in: Is a directory\n"},
        {".35.out", ENOSPC, "ratiogen: \\.35\\.out: No space left on device\n"},
        {".24.in", 0, "ratiogen: \\.24\\.in: write error\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EXIT(
            {
                errno = c.error;
                fail(c.file, system_reason());
            },
            testing::ExitedWithCode(1), std::string("^") + c.message + "$");
    }
}
