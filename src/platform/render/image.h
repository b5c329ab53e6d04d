#pragma once
// An RGBA picture in memory (8 bits per channel, rows top to bottom) and the codecs the game needs: PNG and JPEG
// encoding, PNG decoding. Bad input gives a clear error text and leaves the output untouched.
#include "platform/scene/math.h"
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, first row is the top row

    Image() = default;
    Image(int w, int h) : width(w > 0 ? w : 0), height(h > 0 ? h : 0), rgba(static_cast<size_t>(width) * height * 4) {}
    bool empty() const { return width <= 0 || height <= 0; }
    uint8_t* at(int x, int y) { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
    const uint8_t* at(int x, int y) const { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
    Color GetPixel(int x, int y) const;        // clear when outside
    void SetPixel(int x, int y, Color c);      // ignored when outside
    void Fill(Color c);
    void FlipVertically();
};

// PNG (lossless, alpha kept) and JPEG (quality 1..100, alpha dropped). False with `error` filled on bad input.
bool EncodePng(const Image& image, std::vector<uint8_t>& out, std::string* error = nullptr);
bool EncodeJpeg(const Image& image, int quality, std::vector<uint8_t>& out, std::string* error = nullptr);
// Any PNG (grey, palette, RGB, RGBA, 16-bit) becomes RGBA8.
bool DecodePng(const uint8_t* data, size_t size, Image& out, std::string* error = nullptr);
inline bool DecodePng(const std::vector<uint8_t>& data, Image& out, std::string* error = nullptr) {
    return DecodePng(data.data(), data.size(), out, error);
}
// Convenience for tools and tests: encode and write / read and decode a whole file.
bool WritePngFile(const std::string& path, const Image& image, std::string* error = nullptr);
bool ReadPngFile(const std::string& path, Image& out, std::string* error = nullptr);

}  // namespace engine
