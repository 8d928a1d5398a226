#include <stdio.h>
/* greet {the} user */
int main() {
	printf("hi\n");	// say "hi"
}
