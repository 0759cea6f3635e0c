// The program as a performance-minded user would write it in the simplest
// way, for the benchmark to hold the real one against: iostreams, untied
// and out of step with C's stdio (so they do not even flush before a read),
// atoi, and the count of taller students as the plain loop over everybody
// in front.  Built with -O3, and with -O3 -march=native.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

std::vector<int> x;

void Beolvas()
{
    int n;
    std::string s;
    std::cout << "Hany adat van ?";
    for (n = 0; n <= 0;) {
        std::cin >> s;
        n = std::atoi(s.c_str());
        if (n <= 0)
            std::cout << "Nem termeszetes szam, add meg ujra jol\n";
    }
    for (int i = 0; i < n; ++i) {
        std::cout << "Kerem a(z)" << i + 1 << ". magassagot";
        int t = 0;
        while (t <= 0) {
            std::cin >> s;
            t = std::atoi(s.c_str());
            if (t <= 0)
                std::cout << "Nem termeszetes szam, add meg ujra jol\n";
        }
        x.push_back(t);
    }
}

int Hany(int i)
{
    int h = 0;
    for (int j = 0; j < i; ++j)
        if (x[j] > x[i])
            ++h;
    return h;
}

int Maxszamol()
{
    int max = 0, diak = 0;
    for (int i = 1; i < static_cast<int>(x.size()); ++i) {
        const int h = Hany(i);
        if (h > max) {
            max = h;
            diak = i;
        }
    }
    return diak;
}

int main()
{
    std::ios::sync_with_stdio(false);
    std::cin.tie(nullptr);
    Beolvas();
    std::cout << "A(z)" << Maxszamol() + 1 << ". diakot elozzi meg a legtobb nala magasabb\n";
    return 0;
}
