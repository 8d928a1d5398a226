/* util.c - string helpers for main.c */
#include <ctype.h>
#include <string.h>
#include "util.h"

/* Cuts the white space off the end of s; returns the length left. */
size_t trim_right(char *s)
{
	size_t len = strlen(s);

	while (len > 0 && isspace((unsigned char)s[len - 1]))
		s[--len] = '\0';
	return len;
}

/* True when s holds nothing but white space. */
int is_blank(const char *s)
{
	for (; *s != '\0'; s++)
		if (!isspace((unsigned char)*s))
			return 0;
	return 1;
}
