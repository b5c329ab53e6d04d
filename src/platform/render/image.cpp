/*
 * Reads and writes pixels of RGBA pictures and converts them to and from PNG and JPEG through the
 * stb libraries. Both encoders validate the picture first, collect the library's output in a local
 * vector and move it to the caller only on success. Decoding likewise builds a local picture
 * before replacing the output. The file functions wrap these in-memory codecs, and errors are
 * reported as a false result with an optional text.
 */
#include "platform/render/image.h"
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace engine {

namespace {
// Clamps before scaling so the result fits a byte, and rounds to nearest: 0.5 gives 127.5, stored
// as 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); }

// Returns false so that callers can report and leave in one statement; a null `error` just drops
// the text.
bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

bool CheckImage(const Image& image, std::string* error) {
    if (image.empty()) return Fail(error, "the picture is empty (no pixels)");
    if (image.width > 32768 || image.height > 32768) return Fail(error, "the picture is too large to encode");
    // The fields are public, so the buffer can disagree with the size, and the encoders would then
    // read past its end. The cast comes first because 32768 × 32768 × 4 does not fit an int.
    if (image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4)
        return Fail(error, "the picture's pixel data does not match its size");
    return true;
}

// Output callback for stb, which may deliver one file in several pieces; each is appended in
// order.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    auto* bytes = static_cast<uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

Color Image::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color::clear();
    const uint8_t* p = at(x, y);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Image::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = at(x, y);
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

void Image::Fill(Color c) {
    uint8_t px[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    // The bound i + 3 admits whole pixels only and also covers an empty buffer.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) std::memcpy(&rgba[i], px, 4);
}

void Image::FlipVertically() {
    size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows from the outside in. Half the height is enough: with 5 rows, 0 and 4 then 1 and 3
    // trade places, and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = rgba.data() + y * row;
        uint8_t* b = rgba.data() + (height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

bool EncodePng(const Image& image, std::vector<uint8_t>& out, std::string* error) {
    if (!CheckImage(image, error)) return false;
    std::vector<uint8_t> bytes;
    // The last argument is the distance between rows in bytes, not pixels.
    int ok = stbi_write_png_to_func(AppendBytes, &bytes, image.width, image.height, 4, image.rgba.data(),
                                    image.width * 4);
    if (!ok || bytes.empty()) return Fail(error, "PNG encoding failed");
    out = std::move(bytes);
    return true;
}

bool EncodeJpeg(const Image& image, int quality, std::vector<uint8_t>& out, std::string* error) {
    if (!CheckImage(image, error)) return false;
    if (quality < 1 || quality > 100) return Fail(error, "JPEG quality must be between 1 and 100");
    // JPEG has no alpha: drop it.
    std::vector<uint8_t> rgb(static_cast<size_t>(image.width) * image.height * 3);
    // The source advances by four bytes and the target by three, so pixel 2 is read from byte 8
    // and written at byte 6.
    for (size_t i = 0, j = 0; i < image.rgba.size(); i += 4, j += 3) {
        rgb[j] = image.rgba[i];
        rgb[j + 1] = image.rgba[i + 1];
        rgb[j + 2] = image.rgba[i + 2];
    }
    std::vector<uint8_t> bytes;
    int ok = stbi_write_jpg_to_func(AppendBytes, &bytes, image.width, image.height, 3, rgb.data(), quality);
    if (!ok || bytes.empty()) return Fail(error, "JPEG encoding failed");
    out = std::move(bytes);
    return true;
}

bool DecodePng(const uint8_t* data, size_t size, Image& out, std::string* error) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!data || size == 0) return Fail(error, "no PNG data (empty input)");
    // The length test must come first, since memcmp reads eight bytes.
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return Fail(error, "not a PNG file (bad signature)");
    // stb takes the length as an int, so anything larger would be cut by the cast below.
    if (size > 0x7fffffff) return Fail(error, "PNG data too large");
    int w = 0, h = 0, n = 0;
    // The final 4 requests four channels whatever the file holds; `n` only receives the file's own
    // count. That is why the copy below can take width × height × 4 bytes.
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
    if (!pixels) {
        const char* why = stbi_failure_reason();
        return Fail(error, std::string("PNG could not be decoded: ") + (why ? why : "unknown fault"));
    }
    Image img(w, h);
    std::memcpy(img.rgba.data(), pixels, img.rgba.size());
    stbi_image_free(pixels);
    out = std::move(img);
    return true;
}

bool WritePngFile(const std::string& path, const Image& image, std::string* error) {
    std::vector<uint8_t> bytes;
    // Encoding comes before opening, because opening truncates: a picture that cannot be encoded
    // leaves an existing file as it was.
    if (!EncodePng(image, bytes, error)) return false;
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return Fail(error, "cannot open " + path + " for writing");
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f) return Fail(error, "cannot write " + path);
    return true;
}

bool ReadPngFile(const std::string& path, Image& out, std::string* error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return Fail(error, "cannot open " + path);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // The decoder's text is caught locally so the path can be put in front of it.
    std::string why;
    if (!DecodePng(bytes, out, &why)) return Fail(error, path + ": " + why);
    return true;
}

}  // namespace engine
