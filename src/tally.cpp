#include "tally.h"

std::map<std::pair<int, int>, int> A;

// Euclid's algorithm by remainders. Once either value is 0 the loop stops
// and the sum is the other one.
int gcd(int a, int b) {
    while (a * b > 0) {
        int r = a % b;
        a = b;
        b = r;
    }
    return a + b;
}

void tally(int a, int b, int &mx) {
    int g = gcd(a, b);
    int count = ++A[{a / g, b / g}];
    if (count > mx)
        mx = count;
}
