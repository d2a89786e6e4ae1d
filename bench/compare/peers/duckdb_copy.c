/* A DuckDB peer for the comparison: copies a CSV file to a delimited file with one COPY.

       duckdb_copy LIBDUCKDB.so IN.csv OUT csv|tab

   The npm package that ships libduckdb.so ships no header, so the few C API functions used
   here are declared below, with the opaque handles and the result struct laid out as the
   library's public C API has them, and looked up with dlopen/dlsym. */
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef uint64_t idx_t;
typedef struct _duckdb_database { void *internal_ptr; } *duckdb_database;
typedef struct _duckdb_connection { void *internal_ptr; } *duckdb_connection;
typedef enum { DuckDBSuccess = 0, DuckDBError = 1 } duckdb_state;

/* The caller owns the result's storage, so its size must match the library's (48 bytes). */
typedef struct {
    idx_t deprecated_column_count;
    idx_t deprecated_row_count;
    idx_t deprecated_rows_changed;
    void *deprecated_columns;
    char *deprecated_error_message;
    void *internal_data;
} duckdb_result;

typedef duckdb_state (*open_fn)(const char *path, duckdb_database *out);
typedef duckdb_state (*connect_fn)(duckdb_database db, duckdb_connection *out);
typedef duckdb_state (*query_fn)(duckdb_connection con, const char *sql, duckdb_result *out);
typedef const char *(*result_error_fn)(duckdb_result *result);
typedef void (*destroy_result_fn)(duckdb_result *result);
typedef void (*disconnect_fn)(duckdb_connection *con);
typedef void (*close_fn)(duckdb_database *db);

static void *symbol(void *lib, const char *name)
{
    void *p = dlsym(lib, name);
    if (!p) {
        fprintf(stderr, "duckdb_copy: %s not found in the library\n", name);
        exit(2);
    }
    return p;
}

/* Appends `text` to `sql` as the body of a single-quoted SQL literal (quotes doubled).
   `sql` has room for twice the text's length, which no text can exceed. */
static char *quoted(char *sql, const char *text)
{
    for (; *text; ++text) {
        if (*text == '\'')
            *sql++ = '\'';
        *sql++ = *text;
    }
    return sql;
}

int main(int argc, char **argv)
{
    if (argc != 5 || (strcmp(argv[4], "csv") != 0 && strcmp(argv[4], "tab") != 0)) {
        fprintf(stderr, "usage: duckdb_copy LIBDUCKDB.so IN.csv OUT csv|tab\n");
        return 2;
    }
    void *lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        fprintf(stderr, "duckdb_copy: %s\n", dlerror());
        return 2;
    }
    open_fn db_open = (open_fn)symbol(lib, "duckdb_open");
    connect_fn db_connect = (connect_fn)symbol(lib, "duckdb_connect");
    query_fn db_query = (query_fn)symbol(lib, "duckdb_query");
    result_error_fn db_result_error = (result_error_fn)symbol(lib, "duckdb_result_error");
    destroy_result_fn db_destroy_result = (destroy_result_fn)symbol(lib, "duckdb_destroy_result");
    disconnect_fn db_disconnect = (disconnect_fn)symbol(lib, "duckdb_disconnect");
    close_fn db_close = (close_fn)symbol(lib, "duckdb_close");

    const char *delimiter = strcmp(argv[4], "tab") == 0 ? "\t" : ",";
    size_t room = 2 * (strlen(argv[2]) + strlen(argv[3])) + 128;
    char *sql = malloc(room);
    if (!sql)
        return 2;
    char *end = sql;
    end += sprintf(end, "COPY (SELECT * FROM read_csv('");
    end = quoted(end, argv[2]);
    end += sprintf(end, "')) TO '");
    end = quoted(end, argv[3]);
    sprintf(end, "' (HEADER, DELIMITER '%s')", delimiter);

    duckdb_database db = NULL;
    duckdb_connection con = NULL;
    if (db_open(NULL, &db) != DuckDBSuccess || db_connect(db, &con) != DuckDBSuccess) {
        fprintf(stderr, "duckdb_copy: cannot open an in-memory database\n");
        return 1;
    }
    duckdb_result result;
    memset(&result, 0, sizeof result);
    int status = 0;
    if (db_query(con, sql, &result) != DuckDBSuccess) {
        const char *message = db_result_error(&result);
        fprintf(stderr, "duckdb_copy: %s\n", message ? message : "the COPY failed");
        status = 1;
    }
    db_destroy_result(&result);
    db_disconnect(&con);
    db_close(&db);
    free(sql);
    return status;
}
