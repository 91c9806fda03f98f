// A program that stays until it is ended: the outside browser of the browser tests.
#include <unistd.h>

int main() {
  for (;;) pause();
}
