/* util.h - the string helpers of util.c */
#ifndef UTIL_H
#define UTIL_H

#include <stddef.h>

size_t	trim_right(char *s);
int	is_blank(const char *s);

#endif
