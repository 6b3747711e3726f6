// Standard output as the tools write it: straight to its file descriptor
// through a buffer of its own, so that a write the system refuses (a full
// disk, an I/O error) is known afterwards with the system's reason, which
// the standard streams do not keep. A closed pipe still ends the process
// with SIGPIPE, as it ends any program that writes to one.
#pragma once

#include <cstddef>
#include <memory>
#include <streambuf>

namespace io {

class descriptor_output : public std::streambuf {
public:
    explicit descriptor_output(int descriptor);
    ~descriptor_output() override;
    descriptor_output(const descriptor_output&) = delete;
    descriptor_output& operator=(const descriptor_output&) = delete;

    // The errno of the first write that failed, 0 while none has. From then
    // on nothing more is written, and the stream over this buffer fails.
    int error() const { return error_; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    // Hands the buffered bytes to the descriptor; false once a write failed.
    bool drain();
    bool write_all(const char* bytes, std::size_t count);

    int descriptor_;
    int error_ = 0;
    // Written into before it is read, so it is not cleared when made.
    std::unique_ptr<char[]> buffer_;
};

}  // namespace io
