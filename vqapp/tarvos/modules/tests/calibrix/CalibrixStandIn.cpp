// A stand-in for the gauging configuration program calibrix, which is outside the system. Called
// as "calibrix NOCOM <file>", it reads the configuration file and writes it back with one line
// added: "edited NOCOM in <name of its working folder>". Any other command line exits with 2, a
// file it cannot read or write with 3.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3 || std::string(argv[1]) != "NOCOM")
        return 2;
    const std::string path = argv[2];
    std::string content;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return 3;
        content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    content += "edited NOCOM in " + std::filesystem::current_path().filename().string() + "\n";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    return out ? 0 : 3;
}
