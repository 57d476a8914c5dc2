/*
 * Reads the file's present bytes, compares them with the new ones and, on a difference, writes a
 * temporary file and renames it into place. The vector overload goes through the same path.
 */
#include "tools/common/WriteIfChanged.h"

#include <fstream>
#include <iterator>
#include <string>

namespace tools {

engine::Result<WriteOutcome> WriteIfChanged(const std::filesystem::path& file, std::string_view bytes) {
    namespace fs = std::filesystem;
    using R = engine::Result<WriteOutcome>;
    std::error_code ec;
    if (fs::exists(file, ec) && !fs::is_regular_file(file, ec)) return R::Fail(file.string() + ": is not a file");
    {
        // A missing file just fails to open and counts as changed. The block closes this stream
        // before the rename, which Windows can refuse while the file is open.
        std::ifstream old(file, std::ios::binary);
        if (old && std::string(std::istreambuf_iterator<char>(old), std::istreambuf_iterator<char>()) == bytes)
            return WriteOutcome::Unchanged;
    }
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec) return R::Fail(file.parent_path().string() + ": cannot be created: " + ec.message());
    }
    const fs::path temp = file.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Buffered bytes may fail only here, so the flush is what gets tested.
        if (!out.flush()) {
            out.close();
            fs::remove(temp, ec);
            return R::Fail(temp.string() + ": cannot be written");
        }
    }
    fs::rename(temp, file, ec);
    if (ec) {
        // Taken before the removal, which overwrites ec.
        const std::string reason = ec.message();
        fs::remove(temp, ec);
        return R::Fail(file.string() + ": cannot be replaced: " + reason);
    }
    return WriteOutcome::Written;
}

engine::Result<WriteOutcome> WriteIfChanged(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    return WriteIfChanged(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace tools
