#pragma once
// Where a text run's output goes: a file replaced whole when the run closes
// it, or the clipboard (a sink of the window's, which sets it once).
#include <memory>
#include <string>
#include <string_view>

namespace terva {

class ITextSink {
public:
    virtual ~ITextSink() = default;
    // Starts an empty text; false, with the reason, when it cannot be written.
    virtual bool Open(const std::string& path, std::string& why) = 0;
    virtual void Write(std::string_view text) = 0;
    // Puts the text in its place; false, with the reason, when it could not.
    virtual bool Close(std::string& why) = 0;
    virtual bool IsOpen() const = 0;
};

// The text goes to the file in one replace when closed: a run stopped or
// killed half way leaves the old file whole.
class FileTextSink : public ITextSink {
public:
    bool Open(const std::string& path, std::string& why) override;
    void Write(std::string_view text) override;
    bool Close(std::string& why) override;
    bool IsOpen() const override { return open_; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::string text_;
    bool open_ = false;
};

}  // namespace terva
