/*
 * main.c - number the lines of the standard input that are not blank.
 * build:	cc -o numlines main.c util.c
 */
#include <stdio.h>
#include "util.h"

#define MAXLINE	1024	/* longer lines are numbered in pieces */

int main(void)
{
	char line[MAXLINE];
	long number = 0;

	while (fgets(line, sizeof line, stdin) != NULL) {
		if (is_blank(line))
			continue;
		trim_right(line);
		printf("%6ld\t%s\n", ++number, line);
	}
	return 0;
}
