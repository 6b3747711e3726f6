// Standard output through its own buffer: every byte reaches the descriptor
// in order, small writes gathered and large ones whole, and a write the
// system refuses is kept with its reason.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ostream>
#include <string>
#include <thread>

#include "io/standard_output.h"

namespace {

// Everything written to the read end of a pipe until it closes.
std::string drain_pipe(int descriptor) {
    std::string text;
    char block[4096];
    for (ssize_t got; (got = ::read(descriptor, block, sizeof block)) > 0;) {
        text.append(block, static_cast<std::size_t>(got));
    }
    return text;
}

TEST(DescriptorOutput, EveryByteInOrder) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::string received;
    std::thread reader([&] { received = drain_pipe(ends[0]); });
    std::string expected;
    {
        io::descriptor_output buffer(ends[1]);
        std::ostream out(&buffer);
        const std::string large(200000, 'L');
        const std::string block(1 << 16, 'B');
        for (int i = 0; i < 1000; ++i) {
            out << "line " << i << '\n';
            expected += "line " + std::to_string(i) + "\n";
        }
        out.write(large.data(), static_cast<std::streamsize>(large.size()));
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
        out << "end";
        expected += large + block + "end";
        out.flush();
        EXPECT_TRUE(out.good());
        EXPECT_EQ(buffer.error(), 0);
    }
    ::close(ends[1]);
    reader.join();
    ::close(ends[0]);
    EXPECT_EQ(received, expected);
}

TEST(DescriptorOutput, FullDeviceKeepsTheReason) {
    const int descriptor = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(descriptor, 0);
    {
        io::descriptor_output buffer(descriptor);
        std::ostream out(&buffer);
        out << "a line\n";
        EXPECT_EQ(buffer.error(), 0);  // still in the buffer
        out.flush();
        EXPECT_EQ(buffer.error(), ENOSPC);
        EXPECT_FALSE(out.good());
        out << std::string(100000, 'x');
        EXPECT_EQ(buffer.error(), ENOSPC);
    }
    ::close(descriptor);
}

TEST(DescriptorOutput, ClosedDescriptor) {
    io::descriptor_output buffer(-1);
    std::ostream out(&buffer);
    out << "text" << std::flush;
    EXPECT_EQ(buffer.error(), EBADF);
}

}  // namespace
