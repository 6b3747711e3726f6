// The extender configuration-block reader: finds the configuration block of
// one image of an extender-bound file and returns it in the current layout.
// A bound file is a chain of images: a DOS stub, extender images, symbol
// blocks, a directory of bound DLLs with the DLLs' NE images, and the
// program's own NE header. The reader walks it image by image, steps over
// the images that carry no block, converts blocks of older layouts and
// says, in messages prefixed with the tool's name, what it cannot handle.
// It prints nothing: the caller writes the messages to standard error.
//
//     ne::config_reader_state state;
//     ne::config_messages messages;
//     const int result = ne::find_config_block(state, "TOOL", 0, &file, name, 1, &at, &block, messages);
//     for (const std::string& text : messages) ...;  // to standard error
//     if (result == ne::CFG_DLL_DIRECTORY_CORRUPT) ...;  // the run ends, status 1
#pragma once

#include <cstdint>
#include <optional>

#include "io/input_file.h"
#include "neformat/config_block.h"
#include "neformat/config_messages.h"
#include "neformat/config_stream.h"
#include "neformat/records.h"

namespace ne {

// Results of find_config_block and read_config_block.
inline constexpr int CFG_OK = 0;
inline constexpr int CFG_READ_FAILED = -1;     // a seek or read failed
inline constexpr int CFG_UNUSABLE = -2;        // the image or its block cannot be used
inline constexpr int CFG_SECOND_IMAGE = -3;    // a second configurable image where one was asked for
inline constexpr int CFG_BAD_ARGUMENTS = -4;
// An entry of the bound-DLL directory could not be read: the walk cannot go
// on, and the tool ends its run with status 1 once the messages are written.
inline constexpr int CFG_DLL_DIRECTORY_CORRUPT = -5;

// A file position of the interface that stands for none: no image follows.
inline constexpr std::uint32_t NO_POSITION = 0xFFFFFFFF;

// What the reader remembers between its calls. One per run, owned by the
// caller; find_config_block sets it up and nothing resets it, so it serves
// one file.
struct config_reader_state {
    const char* tool_name = nullptr;  // first word of every message
    const char* file_name = nullptr;  // shown in messages
    config_stream file;
    int image_number = 0;  // the configurable image being read, from 1

    // The directory of bound DLLs being walked: its header, where its next
    // entry is (none when no directory is walked) and how many entries have
    // been taken.
    dll_directory_header dll_dir_header{};
    std::optional<std::uint64_t> dll_dir_position;
    std::uint32_t dll_index = 0;

    // The new-header position read from a DOS header, tried when its load
    // module holds no block and when the walk runs out of images.
    std::optional<std::uint32_t> pending_new_header;

    // Set by the caller before the search: every DOS header is read as one
    // whose e_lfarlc is 0x40, so its e_lfanew is remembered whatever
    // e_lfarlc holds (a tool told to trust e_lfanew).
    bool trust_lfanew = false;
};

// Every call adds its messages to `messages`, in the order they were made.
// Verbosity 0 makes only the two DLL-directory failures, 1 adds why an image
// cannot be configured, 2 makes every message.
//
// Finds configurable image `wanted_image` of the file, counting from 1 in
// file order, or with 0 the file's one configurable image (CFG_SECOND_IMAGE
// when there are two, CFG_UNUSABLE when the chain leads from the first image
// back to it for ever). Counting from 1, an image the chain leads to again
// counts again: the search ends after that many walks. On success copies its
// block, in the current layout, to `block` and its file position to
// `block_position`. CFG_BAD_ARGUMENTS when the file or an output is null,
// `wanted_image` is negative, or the verbosity is above 0 and a name is null.
int find_config_block(config_reader_state& state, const char* tool_name, int verbosity,
                      io::input_file* file, const char* file_name, int wanted_image,
                      std::uint32_t* block_position, cfg_block* block, config_messages& messages);

// From the image at `position`, finds the next configurable image and gives
// its block (current layout), the block's position and the position of the
// image after it. Needs `state` set up by find_config_block first
// (CFG_BAD_ARGUMENTS otherwise, or when an output is null). The outputs are
// written only on success.
int read_config_block(config_reader_state& state, int verbosity, std::uint32_t position, cfg_block* block,
                      std::uint32_t* block_position, std::uint32_t* next_position,
                      config_messages& messages);

// The position of the image that follows the last one read: the next DLL of
// the directory being walked, else the remembered new header, else
// NO_POSITION. None, after its message, when a directory entry cannot be
// read: the walk ends there, and with it the tool's run.
std::optional<std::uint32_t> next_image_position(config_reader_state& state, config_messages& messages);

}  // namespace ne
