/*
 * wordfreq.c - count how often each word occurs in a text.
 * usage:	wordfreq [file]
 * output:	one line per word, the most frequent first
 */
/*@ @Heading { Counting words } */
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define MAXWORDS	4096	/* distinct words kept */
#define MAXLEN		64	/* longest word kept, with its '\0' */

/* A letter, or an apostrophe inside a word: "don't" is one word. */
#define WORDCHAR(c, len) \
	(isalpha(c) || ((c) == '\'' && (len) > 0))

struct entry {
	char	word[MAXLEN];
	int	count;
};

static struct entry table[MAXWORDS];
static int nwords;

/* Finds w in the table, adding it if it is new; NULL when the table is full. */
static struct entry *lookup(const char *w)
{
	int i;

	for (i = 0; i < nwords; i++)
		if (strcmp(table[i].word, w) == 0)
			return &table[i];
	if (nwords == MAXWORDS)
		return NULL;
	strcpy(table[nwords].word, w);
	return &table[nwords++];
}

// Most frequent first; words counted as often, in alphabetical order.
static int bycount(const void *a, const void *b)
{
	const struct entry *x = a, *y = b;

	if (x->count != y->count)
		return y->count - x->count;
	return strcmp(x->word, y->word);
}

int main(int argc, char *argv[])
{
	FILE *fp = stdin;
	char word[MAXLEN];
	struct entry *e;
	int c, i, len = 0;

	if (argc == 2 && (fp = fopen(argv[1], "r")) == NULL) {
		fprintf(stderr, "wordfreq: cannot open \"%s\"\n", argv[1]);
		return 1;
	}
	do {			// one pass; EOF also ends the last word
		c = getc(fp);
		if (WORDCHAR(c, len)) {
			if (len < MAXLEN - 1)
				word[len++] = (char)tolower(c);
		} else if (len > 0) {
			word[len] = '\0';
			len = 0;
			if ((e = lookup(word)) != NULL)
				e->count++;
		}
	} while (c != EOF);
	qsort(table, nwords, sizeof table[0], bycount);
	for (i = 0; i < nwords; i++)
		printf("%7d\t%s\n", table[i].count, table[i].word);
	return 0;
}
