/* bad.c - an at sign in C text, outside comments and literals */
int x = 1 @ 2;
