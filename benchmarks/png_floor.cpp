// The floor under the PNG workloads of peers.py: what reading, decoding and writing the same
// pictures as PNG costs with nothing else in the way. Decoding is Qt's (the readers vrem-cli
// uses too); the writer is the least a PNG writer can do: 8-bit RGBA, one fixed filter on every
// row, libdeflate at level 6, one IDAT. Each stage runs over all files on --threads threads and
// is timed on its own; with --runs, each stage's median is printed. The PNGs are written twice,
// plainly and with an fsync each, and the sources' bytes are copied, for the I/O alone.
//
// Usage: vrem_png_floor [--threads N] [--runs N] [--filter none|sub|up|average|paeth] [--keep]
//                       IN OUT
// Prints one line per stage: NAME SECONDS BYTES. --keep leaves the last run's files in OUT.

#include <QCoreApplication>
#include <QImage>

#include <fcntl.h>
#include <libdeflate.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    Bytes bytes(fs::file_size(path));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        std::exit(1);
    }
    return bytes;
}

void writeFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

// Runs job(i) for every i below count, spread over the threads as they come free.
void parallelFor(std::size_t count, int threads, const std::function<void(std::size_t, int)>& job) {
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            for (std::size_t i = next++; i < count; i = next++) job(i, t);
        });
    }
    for (auto& thread : pool) thread.join();
}

std::uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
    return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

void putU32(Bytes& out, std::uint32_t v) {
    const std::uint8_t be[4] = {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8),
                                std::uint8_t(v)};
    out.insert(out.end(), be, be + 4);
}

void putChunk(Bytes& out, const char* type, const std::uint8_t* data, std::size_t size) {
    putU32(out, static_cast<std::uint32_t>(size));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    putU32(out, libdeflate_crc32(0, out.data() + start, size + 4));
}

// The same write, then fsync: what a writer that makes each file durable pays on top.
void writeFileSynced(const fs::path& path, const Bytes& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ok = ok && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!ok) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

Bytes encodePng(const QImage& image, int filter, libdeflate_compressor* compressor) {
    const int width = image.width(), height = image.height();
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    Bytes raw((stride + 1) * height);
    const std::uint8_t* previous = nullptr;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = image.constScanLine(y);
        std::uint8_t* out = raw.data() + y * (stride + 1);
        *out++ = static_cast<std::uint8_t>(filter);
        for (std::size_t x = 0; x < stride; ++x) {
            const int left = x >= 4 ? row[x - 4] : 0;
            const int up = previous ? previous[x] : 0;
            const int upLeft = previous && x >= 4 ? previous[x - 4] : 0;
            int predicted = 0;
            switch (filter) {
            case 1: predicted = left; break;
            case 2: predicted = up; break;
            case 3: predicted = (left + up) / 2; break;
            case 4: predicted = paeth(left, up, upLeft); break;
            }
            out[x] = static_cast<std::uint8_t>(row[x] - predicted);
        }
        previous = row;
    }
    Bytes deflated(libdeflate_zlib_compress_bound(compressor, raw.size()));
    deflated.resize(libdeflate_zlib_compress(compressor, raw.data(), raw.size(), deflated.data(),
                                             deflated.size()));

    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes png(signature, signature + 8);
    png.reserve(deflated.size() + 64);
    Bytes header;
    putU32(header, static_cast<std::uint32_t>(width));
    putU32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no interlace
    putChunk(png, "IHDR", header.data(), header.size());
    putChunk(png, "IDAT", deflated.data(), deflated.size());
    putChunk(png, "IEND", nullptr, 0);
    return png;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int usage() {
    std::fprintf(stderr, "Usage: vrem_png_floor [--threads N] [--runs N] "
                         "[--filter none|sub|up|average|paeth] [--keep] IN_DIR OUT_DIR\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Reading .ico goes through Qt's image plugins, which are found through the application.
    QCoreApplication app(argc, argv);
    int threads = 2, runs = 1, filter = 2;
    bool keep = false;
    std::vector<std::string> paths;
    const std::map<std::string, int> filters{{"none", 0}, {"sub", 1}, {"up", 2}, {"average", 3}, {"paeth", 4}};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--keep") {
            keep = true;
        } else if ((arg == "--threads" || arg == "--runs" || arg == "--filter") && i + 1 < argc) {
            const std::string value = argv[++i];
            if (arg == "--filter") {
                if (!filters.count(value)) return usage();
                filter = filters.at(value);
            } else {
                (arg == "--threads" ? threads : runs) = std::max(1, std::atoi(value.c_str()));
            }
        } else {
            paths.push_back(arg);
        }
    }
    if (paths.size() != 2) return usage();
    const fs::path source = paths[0], target = paths[1];

    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(source))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    const std::size_t count = files.size();

    const char* stages[] = {"read", "decode", "encode", "write", "synced", "copy"};
    std::map<std::string, std::vector<double>> seconds;
    std::map<std::string, std::uint64_t> bytes;
    std::vector<libdeflate_compressor*> compressors;
    for (int t = 0; t < threads; ++t) compressors.push_back(libdeflate_alloc_compressor(6));

    for (int run = 0; run < runs; ++run) {
        fs::remove_all(target);
        fs::create_directories(target / "png");
        fs::create_directories(target / "synced");
        fs::create_directories(target / "copy");
        std::vector<Bytes> inputs(count), outputs(count);
        std::vector<QImage> images(count);
        std::atomic<bool> failed{false};

        auto timed = [&](const char* name, const std::function<void(std::size_t, int)>& job) {
            const auto start = std::chrono::steady_clock::now();
            parallelFor(count, threads, job);
            const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
            seconds[name].push_back(elapsed.count());
        };
        timed("read", [&](std::size_t i, int) { inputs[i] = readFile(files[i]); });
        timed("decode", [&](std::size_t i, int) {
            QImage image;
            if (!image.loadFromData(inputs[i].data(), static_cast<int>(inputs[i].size()))) {
                std::fprintf(stderr, "cannot decode %s\n", files[i].c_str());
                failed = true;
                return;
            }
            images[i] = image.convertToFormat(QImage::Format_RGBA8888);
        });
        if (failed) return 1;
        timed("encode", [&](std::size_t i, int t) { outputs[i] = encodePng(images[i], filter, compressors[t]); });
        timed("write", [&](std::size_t i, int) {
            writeFile(target / "png" / files[i].stem().concat(".png"), outputs[i]);
        });
        timed("synced", [&](std::size_t i, int) {
            writeFileSynced(target / "synced" / files[i].stem().concat(".png"), outputs[i]);
        });
        // Pure output: the bytes just read, written again, so that read + copy is the I/O alone.
        timed("copy", [&](std::size_t i, int) { writeFile(target / "copy" / files[i].filename(), inputs[i]); });

        bytes["read"] = bytes["decode"] = bytes["encode"] = 0;
        for (std::size_t i = 0; i < count; ++i) {
            bytes["read"] += inputs[i].size();
            bytes["decode"] += static_cast<std::uint64_t>(images[i].sizeInBytes());
            bytes["encode"] += outputs[i].size();
        }
        bytes["write"] = bytes["synced"] = bytes["encode"];
        bytes["copy"] = bytes["read"];
    }
    if (!keep) fs::remove_all(target);
    for (auto* compressor : compressors) libdeflate_free_compressor(compressor);

    std::printf("files %zu\n", count);
    for (const char* stage : stages)
        std::printf("%s %.4f %llu\n", stage, median(seconds[stage]), static_cast<unsigned long long>(bytes[stage]));
    return 0;
}
