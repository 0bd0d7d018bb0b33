/*
 * Encodes and decodes PNG images in memory by driving libpng through callbacks. Encode checks the
 * sizes, builds a table of row pointers into the caller's pixels and lets WritePng append the file
 * to a context. Decode works in two steps, because the buffer can only be sized once the header is
 * read: ReadHeader settles the output format, Decode allocates, and ReadRows fills the rows.
 * Errors from libpng leave their text in the context and come back as false.
 */
#include "engine/render/PngCodec.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace engine {

namespace {

// Fast over small: captures are written while the game waits. On a 1280 x 720 frame deflate's default
// level 6 took 220 ms and was larger than level 3 (65 ms); level 1 took 39 ms for 15 % more bytes.
constexpr int kCompressionLevel = 3;

// What the libpng callbacks see. libpng reports errors by longjmp back into the function that called
// setjmp, so those functions hold nothing with a destructor: the buffers live here, in the caller.
struct WriteContext {
    std::vector<uint8_t> out;
    // Pointers into the caller's pixels, one for each row in file order; the pixels are not
    // copied.
    std::vector<png_bytep> rows;
    char error[200] = {};
};

struct ReadContext {
    std::span<const uint8_t> in;
    // Bytes already consumed. It never passes the input's size, so the subtraction in OnRead
    // cannot wrap.
    size_t at = 0;
    char error[200] = {};
};

// Must not return, as libpng requires of an error handler: it jumps to the setjmp last made on
// this png. The copy stops at 199 characters of a zeroed 200-byte buffer, so the text stays
// terminated.
void OnError(png_structp png, png_const_charp message) {
    auto* text = static_cast<char*>(png_get_error_ptr(png));
    std::strncpy(text, message ? message : "libpng error", 199);
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void OnWrite(png_structp png, png_bytep data, png_size_t n) {
    auto* ctx = static_cast<WriteContext*>(png_get_io_ptr(png));
    ctx->out.insert(ctx->out.end(), data, data + n);
}

void OnFlush(png_structp) {}

void OnRead(png_structp png, png_bytep data, png_size_t n) {
    auto* ctx = static_cast<ReadContext*>(png_get_io_ptr(png));
    // png_error does not return, so a short input never reaches the copy.
    if (ctx->in.size() - ctx->at < n) png_error(png, "the file ends early");
    std::memcpy(data, ctx->in.data() + ctx->at, n);
    ctx->at += n;
}

bool WritePng(WriteContext& ctx, int width, int height, int channels) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, ctx.error, OnError, OnWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // setjmp gives 0 the first time. An error in a later libpng call in this function comes back
    // here with a nonzero value, so this one branch frees both structures for every failure.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &ctx, OnWrite, OnFlush);
    png_set_compression_level(png, kCompressionLevel);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, ctx.rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Reads the header, sets the transformations and reports the size of what comes out; the caller
// allocates and then calls ReadRows.
struct ReadState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_uint_32 width = 0, height = 0;
    int channels = 0, bitDepth = 8;
    size_t rowBytes = 0;
};

// On failure the png structures are left in the caller's state, and Decode destroys them whatever
// the outcome.
bool ReadHeader(ReadContext& ctx, ReadState& s) {
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, ctx.error, OnError, OnWarning);
    if (!s.png) return false;
    s.info = png_create_info_struct(s.png);
    if (!s.info || setjmp(png_jmpbuf(s.png))) return false;
    png_set_read_fn(s.png, &ctx, OnRead);
    png_read_info(s.png, s.info);
    int colorType = png_get_color_type(s.png, s.info);
    int depth = png_get_bit_depth(s.png, s.info);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(s.png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(s.png);
    if (png_get_valid(s.png, s.info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(s.png);
    // PNG stores 16-bit samples high byte first; the swap puts the low byte first.
    if (depth == 16) png_set_swap(s.png);
    png_set_interlace_handling(s.png);
    // Has to follow the transformations and precede the getters below, which then describe the
    // converted rows. An 8-bit palette image 100 pixels wide without transparency reports 3
    // channels and 300 bytes a row, not 100.
    png_read_update_info(s.png, s.info);
    s.width = png_get_image_width(s.png, s.info);
    s.height = png_get_image_height(s.png, s.info);
    s.channels = png_get_channels(s.png, s.info);
    s.bitDepth = png_get_bit_depth(s.png, s.info);
    s.rowBytes = png_get_rowbytes(s.png, s.info);
    return true;
}

bool ReadRows(ReadState& s, png_bytepp rows) {
    // The jump point set in ReadHeader died when that function returned, so this one needs its own
    // before it calls libpng.
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_read_image(s.png, rows);
    png_read_end(s.png, nullptr);
    return true;
}

// Keeps a decoder from allocating gigabytes for a forged header.
constexpr png_uint_32 kMaxSide = 16384;

}  // namespace

std::vector<uint8_t> PngCodec::Encode(int width, int height, int channels, std::span<const uint8_t> pixels,
                                      bool bottomUp) {
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4)) return {};
    const size_t row = static_cast<size_t>(width) * static_cast<size_t>(channels);
    // Rows are taken as tightly packed, with no padding between them; bytes beyond the last row
    // are ignored.
    if (pixels.size() < row * static_cast<size_t>(height)) return {};
    WriteContext ctx;
    // Only a starting guess of half the raw size; OnWrite grows the buffer when the file turns out
    // larger.
    ctx.out.reserve(row * static_cast<size_t>(height) / 2 + 1024);
    ctx.rows.resize(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        // With height 3 and bottomUp, file rows 0, 1, 2 come from source rows 2, 1, 0.
        int source = bottomUp ? height - 1 - y : y;
        // libpng only reads the rows it is given.
        ctx.rows[y] = const_cast<png_bytep>(pixels.data() + row * static_cast<size_t>(source));
    }
    if (!WritePng(ctx, width, height, channels)) return {};
    return std::move(ctx.out);
}

bool PngCodec::Decode(std::span<const uint8_t> bytes, Image& out, std::string* error) {
    // Cleared before anything can fail, so a failed decode leaves an empty image and not an
    // earlier one.
    out = Image{};
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return fail("not a PNG file");
    ReadContext ctx;
    ctx.in = bytes;
    ReadState s;
    bool ok = ReadHeader(ctx, s);
    if (ok && (s.width == 0 || s.height == 0 || s.width > kMaxSide || s.height > kMaxSide)) {
        // Put where libpng's own messages go, so the shared exit below reports it the same way.
        std::strncpy(ctx.error, "image size out of range", 199);
        ok = false;
    }
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
    if (ok) {
        pixels.resize(s.rowBytes * s.height);
        rows.resize(s.height);
        for (png_uint_32 y = 0; y < s.height; ++y) rows[y] = pixels.data() + s.rowBytes * y;
        ok = ReadRows(s, rows.data());
    }
    // Reached on success and failure alike. The size and format were copied into the state
    // earlier, so they can still be read after this.
    png_destroy_read_struct(&s.png, &s.info, nullptr);
    if (!ok) return fail(ctx.error[0] ? ctx.error : "cannot read the PNG");
    out.width = static_cast<int>(s.width);
    out.height = static_cast<int>(s.height);
    out.channels = s.channels;
    out.bitDepth = s.bitDepth;
    out.pixels = std::move(pixels);
    return true;
}

}  // namespace engine
