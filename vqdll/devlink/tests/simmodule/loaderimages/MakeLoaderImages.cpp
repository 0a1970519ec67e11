// simloaderimages: writes the stand-in loader images (SimLoaderImages.h) in their text form,
// one "<resource>.txt" per image, into the folder it is given. The build runs it for the tests
// and the demonstration installation; real images come with the module firmware.
//
//   simloaderimages FOLDER
#include "SimLoaderImages.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    for (const int resource : simmodule::kLoaderResources) {
        const std::string path = std::string(argv[1]) + "/" + std::to_string(resource) + ".txt";
        const std::string text = simmodule::StandInLoaderText(resource);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) {
            std::fprintf(stderr, "simloaderimages: cannot write %s\n", path.c_str());
            return 1;
        }
        const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
        if (std::fclose(file) != 0 || !written) {
            std::fprintf(stderr, "simloaderimages: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
