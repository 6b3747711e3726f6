#include "nejson/file_object.h"

namespace nejson {

object_result write_file_object(std::ostream& out, std::string_view file_name, io::input_file* file,
                                std::string_view open_error, const object_options&) {
    object_result result;
    out << "{\"file\":\"" << file_name << "\"";
    if (file == nullptr) {
        result.error = std::string(open_error);
        result.status = 1;
        out << ",\"error\":\"" << open_error << "\"";
    }
    out << "}\n";
    return result;
}

}  // namespace nejson
