// PNG through Cairo's own reader and writer, JPEG through libjpeg; both to
// and from memory so the test can compare without temporary files.
#include "Assets.h"

#include <cairo.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace assets {
namespace {

// Cairo hands over the PNG in several pieces, so this appends to the string that encodePng passes
// as the closure.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Read position for readBytes. The string is borrowed, so it must stay alive until Cairo has
// finished reading, which holds within decodePng.
struct ReadCursor {
    const std::string* bytes;
    size_t offset;
};

// Gives Cairo exactly the number of bytes it asks for or an error, with no short reads. With 10
// bytes, offset 8 and a request for 4, 12 > 10 fails, so a truncated file ends up as an error
// status in decodePng.
cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
    auto* cursor = static_cast<ReadCursor*>(closure);
    if (cursor->offset + length > cursor->bytes->size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, cursor->bytes->data() + cursor->offset, length);
    cursor->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

// The surface format decides the file's channels: RGB24 makes Cairo write a PNG without alpha,
// while with ARGB32 it turns the premultiplied words into the straight alpha that PNG stores.
// Needs width * height entries in image.pixels.
std::string encodePng(const Image& image, bool opaque) {
    cairo_format_t format = opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
    cairo_surface_t* surface = cairo_image_surface_create(format, image.width, image.height);
    // Cairo wants a flush before its pixels are touched directly, and the mark_dirty below once
    // they have changed.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.height; ++y) {
        // Copied row by row because Cairo chooses the stride, which may be larger than width * 4.
        std::memcpy(data + static_cast<size_t>(y) * stride, &image.pixels[static_cast<size_t>(y) * image.width],
                    static_cast<size_t>(image.width) * 4);
    }
    cairo_surface_mark_dirty(surface);
    std::string out;
    cairo_surface_write_to_png_stream(surface, appendBytes, &out);
    cairo_surface_destroy(surface);
    return out;
}

bool decodePng(const std::string& bytes, Image& out, std::string* error) {
    ReadCursor cursor{&bytes, 0};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(readBytes, &cursor);
    // Cairo reports failure through a surface in an error state, not a null pointer, so the status
    // is tested and the surface is still destroyed. `out` has not been touched at this point.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        if (error) *error = cairo_status_to_string(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_format_t format = cairo_image_surface_get_format(surface);
    out.width = cairo_image_surface_get_width(surface);
    out.height = cairo_image_surface_get_height(surface);
    out.pixels.assign(static_cast<size_t>(out.width) * out.height, 0);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < out.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < out.width; ++x) {
            uint32_t p = row[x];
            // RGB24 leaves the top byte undefined: such a picture is opaque.
            if (format != CAIRO_FORMAT_ARGB32) p |= 0xff000000u;
            out.pixels[static_cast<size_t>(y) * out.width + x] = p;
        }
    }
    cairo_surface_destroy(surface);
    return true;
}

// `manager` must stay the first member: libjpeg knows only the jpeg_error_mgr pointer, and
// jpegErrorExit casts it back to the whole struct.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default handler, which ends the process. libjpeg does not allow this function
// to return, so it jumps back to the setjmp of the running encode or decode. The message is
// formatted first, while the libjpeg object still exists.
void jpegErrorExit(j_common_ptr info) {
    auto* err = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

// Keeps libjpeg's warnings and traces off stderr. Warnings therefore don't fail a decode; errors
// that reach jpegErrorExit do.
void jpegSilence(j_common_ptr, int) {}

// Returns the JPEG bytes, or an empty string when libjpeg reports an error. The alpha byte is
// dropped.
std::string encodeJpeg(const Image& image, int quality) {
    std::vector<unsigned char> rgb(static_cast<size_t>(image.width) * image.height * 3);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        uint32_t p = image.pixels[i];  // opaque, so premultiplied equals straight
        // Unpacks the word into the byte order JCS_RGB expects: 0xff336699 becomes 33 66 99.
        rgb[i * 3] = (p >> 16) & 0xff;
        rgb[i * 3 + 1] = (p >> 8) & 0xff;
        rgb[i * 3 + 2] = p & 0xff;
    }
    jpeg_compress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.manager);
    err.manager.error_exit = jpegErrorExit;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return std::string();
    }
    jpeg_create_compress(&info);
    // libjpeg allocates the output buffer itself and leaves it to the caller, hence the std::free
    // after the copy.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set before. Quality comes after, because
    // the defaults would overwrite it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = &rgb[static_cast<size_t>(info.next_scanline) * image.width * 3];
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Writes out the remaining data and settles `buffer` and `size`, so neither can be used
    // earlier.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

// Fills `out` with opaque pixels. An error after the header has been read can leave `out` resized
// and partly filled, so callers should use it only when the result is true.
bool decodeJpeg(const std::string& bytes, Image& out, std::string* error) {
    jpeg_decompress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.manager);
    err.manager.error_exit = jpegErrorExit;
    err.manager.emit_message = jpegSilence;
    std::vector<unsigned char> row;
    if (setjmp(err.jump)) {
        if (error) *error = err.message;
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&info, TRUE);
    // Must sit between reading the header, which picks a default colour space, and starting
    // decompression. It makes a greyscale file arrive as three bytes per pixel too, as `row`
    // expects.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    out.pixels.assign(static_cast<size_t>(out.width) * out.height, 0);
    row.resize(static_cast<size_t>(out.width) * 3);
    while (info.output_scanline < info.output_height) {
        // Taken before the read, because jpeg_read_scanlines advances output_scanline.
        int y = static_cast<int>(info.output_scanline);
        JSAMPROW rows = row.data();
        jpeg_read_scanlines(&info, &rows, 1);
        for (int x = 0; x < out.width; ++x) {
            out.pixels[static_cast<size_t>(y) * out.width + x] =
                0xff000000u | (uint32_t(row[x * 3]) << 16) | (uint32_t(row[x * 3 + 1]) << 8) | row[x * 3 + 2];
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

std::string encode(const Asset& asset, const Image& image) {
    return asset.format == Format::JPEG ? encodeJpeg(image, 90) : encodePng(image, asset.opaque);
}

// Judges a pixel by its worst channel, alpha included. For 0xff102030 against 0xff10242f the
// differences are 0, 0, 4 and 1, so the pixel counts at tolerance 3 but not at 4. `largest` also
// records differences within the tolerance.
Difference compare(const Image& a, const Image& b, int tolerance) {
    Difference d;
    if (a.width != b.width || a.height != b.height) {
        // The other fields stay 0 here, so a caller must check sizesDiffer before reading 0 pixels
        // as a match.
        d.sizesDiffer = true;
        return d;
    }
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        int worst = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            int ca = (a.pixels[i] >> shift) & 0xff, cb = (b.pixels[i] >> shift) & 0xff;
            worst = std::max(worst, std::abs(ca - cb));
        }
        if (worst > tolerance) ++d.pixels;
        d.largest = std::max(d.largest, worst);
    }
    return d;
}

// The leading bytes choose the decoder, not a file name. The length tests come first, so short or
// empty input falls through to the error with `out` unchanged.
bool decode(const std::string& bytes, Image& out, std::string* error) {
    static const char PNG_SIGNATURE[] = "\x89PNG\r\n\x1a\n";
    if (bytes.size() >= 8 && bytes.compare(0, 8, PNG_SIGNATURE, 8) == 0) return decodePng(bytes, out, error);
    // The casts matter where char is signed: the byte 0xff would read as -1 and not equal 0xff.
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xff &&
        static_cast<unsigned char>(bytes[1]) == 0xd8 && static_cast<unsigned char>(bytes[2]) == 0xff) {
        return decodeJpeg(bytes, out, error);
    }
    if (error) *error = "neither PNG nor JPEG";
    return false;
}

}  // namespace assets
