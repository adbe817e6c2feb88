// Pixel measures of screens read back from an X server (xwd dumps), for the real-window test:
//   screen_pixels window XWD X Y W H OUT.ppm    the window's rectangle, as a binary PPM
//   screen_pixels differing A B X Y W H [BOX...] pixels of the rectangle that differ between the
//                                               PPMs beyond a small tolerance, pixels inside any
//                                               BOX ("x0,y0,x1,y1") left out
//   screen_pixels deviation A X Y W H           the standard deviation of the rectangle's grey levels
//   screen_pixels png A OUT.png                 the PPM as a PNG, to be looked at

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Of 255, per channel: software rendering rounds differently from frame to frame.
constexpr int kTolerance = 30;

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    // Rows follow each other without padding, three bytes a pixel: at width 10, the pixel (2, 1)
    // begins at byte 36. Nothing is checked here, so callers clip their area to the image first.
    const std::uint8_t* At(const int x, const int y) const { return &rgb[3 * (std::size_t(y) * width + x)]; }
};

struct Rect {
    int x, y, w, h;
};

// Corners, both inside.
struct Box {
    int x0, y0, x1, y1;
};

// Messages go to stderr, so that stdout carries nothing but the measured number. It does not
// return, which is why the callers have no error path after it.
[[noreturn]] void Fail(const std::string& text) {
    std::fprintf(stderr, "screen_pixels: %s\n", text.c_str());
    std::exit(2);
}

std::vector<std::uint8_t> ReadAll(const char* const path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Fail(std::string("cannot read ") + path);
    }
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Needs four bytes from the offset on. ReadXwdWindow makes sure of 100 bytes before it reads its
// fields, the last of which ends within the first 80.
std::uint32_t BigEndian(const std::vector<std::uint8_t>& data, const std::size_t at) {
    return std::uint32_t(data[at]) << 24 | std::uint32_t(data[at + 1]) << 16 | std::uint32_t(data[at + 2]) << 8 |
           data[at + 3];
}

// A ZPixmap dump of 24 or 32 bits a pixel; lines may be padded beyond their pixels.
Image ReadXwdWindow(const char* const path, const Rect& window) {
    const std::vector<std::uint8_t> data = ReadAll(path);
    if (data.size() < 100) {
        Fail(std::string(path) + ": no xwd dump");
    }
    const std::uint32_t headerSize = BigEndian(data, 0);
    const int width = int(BigEndian(data, 16));
    const int height = int(BigEndian(data, 20));
    // This concerns the pixels only; the header's own fields are read as big-endian either way.
    const bool lsbFirst = BigEndian(data, 28) == 0;
    const int stride = int(BigEndian(data, 44) / 8);
    const std::uint32_t lineBytes = BigEndian(data, 48);
    const std::uint32_t colours = BigEndian(data, 76);
    // The pixels come after the header and a table of 12-byte colour entries: a header of 160
    // bytes and 256 colours put them at 160 + 3072 = 3232.
    const std::size_t start = headerSize + 12 * std::size_t(colours);
    if ((stride != 3 && stride != 4) || lineBytes < std::uint32_t(stride * width) || window.x < 0 || window.y < 0 ||
        window.x + window.w > width || window.y + window.h > height ||
        start + std::size_t(lineBytes) * height > data.size()) {
        Fail(std::string(path) + ": not a screen that holds the window");
    }
    // Blue, green, red (then an unused byte) when the least significant byte comes first.
    const int red = lsbFirst ? 2 : stride - 3;
    const int blue = lsbFirst ? 0 : stride - 1;
    Image image{window.w, window.h, std::vector<std::uint8_t>(3 * std::size_t(window.w) * window.h)};
    for (int y = 0; y < window.h; ++y) {
        // Rows are lineBytes apart, not width times stride, which skips the padding. With 4-byte
        // pixels, a window at x 10 starts 40 bytes into each row.
        const std::uint8_t* source =
            &data[start + std::size_t(window.y + y) * lineBytes + std::size_t(window.x) * stride];
        std::uint8_t* out = &image.rgb[3 * std::size_t(y) * window.w];
        for (int x = 0; x < window.w; ++x, source += stride, out += 3) {
            out[0] = source[red];
            out[1] = source[1];
            out[2] = source[blue];
        }
    }
    return image;
}

void WritePpm(const char* const path, const Image& image) {
    std::ofstream file(path, std::ios::binary);
    file << "P6\n" << image.width << " " << image.height << "\n255\n";
    file.write(reinterpret_cast<const char*>(image.rgb.data()), std::streamsize(image.rgb.size()));
    if (!file) {
        Fail(std::string("cannot write ") + path);
    }
}

Image ReadPpm(const char* const path) {
    const std::vector<std::uint8_t> data = ReadAll(path);
    // Only the first 64 bytes are parsed as text, which spares a copy of all the pixels. The
    // longest header WritePpm can make, with two 10-digit sizes, takes 29.
    std::istringstream header(std::string(data.begin(), data.begin() + std::min<std::size_t>(data.size(), 64)));
    std::string magic;
    Image image;
    int maximum = 0;
    header >> magic >> image.width >> image.height >> maximum;
    // A single whitespace byte parts the maximum from the pixels, and skipping more could swallow
    // pixel values that look like spaces. For 640 by 480, WritePpm's header has its 255 end at
    // offset 14, so the pixels start at 15.
    const std::size_t start = std::size_t(header.tellg()) + 1;
    const std::size_t size = 3 * std::size_t(image.width) * image.height;
    if (magic != "P6" || maximum != 255 || start + size > data.size()) {
        Fail(std::string(path) + ": no 8-bit binary PPM");
    }
    image.rgb.assign(data.begin() + std::ptrdiff_t(start), data.begin() + std::ptrdiff_t(start + size));
    return image;
}

// Reads four arguments unchecked; main has compared argc before it passes them on.
Rect ReadRect(char** const arguments) {
    return {std::atoi(arguments[0]), std::atoi(arguments[1]), std::atoi(arguments[2]), std::atoi(arguments[3])};
}

// An area partly off the image keeps only the part inside: x -5 with width 20 becomes x 0 with
// width 15. One wholly outside gets a width or height of zero or less, over which the pixel loops
// do not run.
Rect Clipped(const Rect& rect, const Image& image) {
    const int x0 = std::max(rect.x, 0);
    const int y0 = std::max(rect.y, 0);
    return {x0, y0, std::min(rect.x + rect.w, image.width) - x0, std::min(rect.y + rect.h, image.height) - y0};
}

long Differing(const Image& a, const Image& b, const Rect& area, const std::vector<Box>& boxes) {
    // The area is clipped to the first image alone and then indexes both, so the sizes have to
    // match.
    if (a.width != b.width || a.height != b.height) {
        Fail("screens of different sizes");
    }
    const Rect clipped = Clipped(area, a);
    long count = 0;
    for (int y = clipped.y; y < clipped.y + clipped.h; ++y) {
        for (int x = clipped.x; x < clipped.x + clipped.w; ++x) {
            bool masked = false;
            for (const Box& box : boxes) {
                // Box corners are image coordinates, not offsets into the area.
                masked = masked || (x >= box.x0 && x <= box.x1 && y >= box.y0 && y <= box.y1);
            }
            const std::uint8_t* const p = a.At(x, y);
            const std::uint8_t* const q = b.At(x, y);
            bool differs = false;
            for (int c = 0; c < 3; ++c) {
                // One channel beyond the tolerance is enough, and the pixel still counts once: a
                // difference of 30 passes as equal, 31 does not.
                differs = differs || std::abs(int(p[c]) - int(q[c])) > kTolerance;
            }
            count += differs && !masked ? 1 : 0;
        }
    }
    return count;
}

double Deviation(const Image& image, const Rect& area) {
    const Rect clipped = Clipped(area, image);
    double sum = 0.0;
    double squares = 0.0;
    for (int y = clipped.y; y < clipped.y + clipped.h; ++y) {
        for (int x = clipped.x; x < clipped.x + clipped.w; ++x) {
            const std::uint8_t* const p = image.At(x, y);
            // The channels weigh the same, and 765 is 3 times 255, so black is 0 and white is 1.
            const double grey = (p[0] + p[1] + p[2]) / 765.0;
            sum += grey;
            squares += grey * grey;
        }
    }
    // An empty area leaves both sums at zero; dividing by at least 1 makes its deviation 0 rather
    // than NaN.
    const double count = std::max(1.0, double(clipped.w) * clipped.h);
    const double mean = sum / count;
    // The variance is the mean of the squares less the square of the mean. Half black and half
    // white gives 0.5 - 0.25 = 0.25, so a deviation of 0.5. In a flat area rounding can bring the
    // difference just below zero, where the root would be NaN.
    return std::sqrt(std::max(0.0, squares / count - mean * mean));
}

} // namespace

// The argument counts include the program's name. A known command with the wrong count falls
// through to the usage failure like an unknown one.
int main(const int argc, char** const argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "window" && argc == 8) {
        WritePpm(argv[7], ReadXwdWindow(argv[2], ReadRect(argv + 3)));
    } else if (command == "differing" && argc >= 8) {
        std::vector<Box> boxes;
        for (int i = 8; i < argc; ++i) {
            Box box{};
            // A box with fewer than four numbers ends the run, since a mask left out would change
            // the count unnoticed: 1,2,3 converts only three.
            if (std::sscanf(argv[i], "%d,%d,%d,%d", &box.x0, &box.y0, &box.x1, &box.y1) != 4) {
                Fail(std::string("not a box: ") + argv[i]);
            }
            boxes.push_back(box);
        }
        std::printf("%ld\n", Differing(ReadPpm(argv[2]), ReadPpm(argv[3]), ReadRect(argv + 4), boxes));
    } else if (command == "deviation" && argc == 7) {
        std::printf("%.4f\n", Deviation(ReadPpm(argv[2]), ReadRect(argv + 3)));
    } else if (command == "png" && argc == 4) {
        const Image image = ReadPpm(argv[2]);
        // The last argument is the distance between rows in bytes, which is 3 times the width
        // because the image has no padding. A result of 0 means failure.
        if (stbi_write_png(argv[3], image.width, image.height, 3, image.rgb.data(), 3 * image.width) == 0) {
            Fail(std::string("cannot write ") + argv[3]);
        }
    } else {
        Fail("usage: window XWD X Y W H OUT | differing A B X Y W H [x0,y0,x1,y1...] | deviation A X Y W H | "
             "png A OUT");
    }
    return 0;
}
