/* Another program that owns the Wayland clipboard, for the end-to-end tests
 * of durevo-qt, through the compositor's data-control protocol (so without a
 * window or a key press):
 *   wayland_owner serve GAP_MS TEXT...
 *       owns the clipboard with each TEXT in turn, GAP_MS milliseconds apart,
 *       and hands each to whoever asks until it is replaced; prints "owned N"
 *       as it takes the clipboard with the Nth; runs until it is stopped.
 *   wayland_owner silent TEXT
 *       owns the clipboard with TEXT and never answers: a request for the
 *       data is kept open and never written to; prints "owned", then "asked"
 *       for each request; runs until it is stopped.
 * The text is offered under the usual UTF-8 text types. */
#define _GNU_SOURCE
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>

#include "wlr-data-control-unstable-v1-client-protocol.h"

static struct wl_seat* seat;
static struct zwlr_data_control_manager_v1* manager;
static int silent;

static const char* const kTypes[] = {"text/plain;charset=utf-8", "text/plain", "UTF8_STRING", "TEXT", "STRING"};

static void on_global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                      uint32_t version)
{
    (void)data;
    (void)version;
    if (strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0 && manager == NULL) {
        manager = wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 1);
    } else if (strcmp(interface, wl_seat_interface.name) == 0 && seat == NULL) {
        seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    }
}

static void on_global_remove(void* data, struct wl_registry* registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {on_global, on_global_remove};

static void on_send(void* data, struct zwlr_data_control_source_v1* source, const char* type, int32_t fd)
{
    (void)source;
    (void)type;
    if (silent) {
        /* Held open and never written: the reader waits for ever. */
        puts("asked");
        fflush(stdout);
        return;
    }
    const char* text = data;
    size_t left = strlen(text);
    while (left > 0) {
        ssize_t n = write(fd, text, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text += n;
        left -= (size_t)n;
    }
    close(fd);
}

static void on_cancelled(void* data, struct zwlr_data_control_source_v1* source)
{
    (void)data;
    zwlr_data_control_source_v1_destroy(source);
}

static const struct zwlr_data_control_source_v1_listener source_listener = {on_send, on_cancelled};

static void own(struct zwlr_data_control_device_v1* device, const char* text)
{
    struct zwlr_data_control_source_v1* source = zwlr_data_control_manager_v1_create_data_source(manager);
    zwlr_data_control_source_v1_add_listener(source, &source_listener, (void*)text);
    for (size_t i = 0; i < sizeof kTypes / sizeof kTypes[0]; ++i) zwlr_data_control_source_v1_offer(source, kTypes[i]);
    zwlr_data_control_device_v1_set_selection(device, source);
}

static int64_t now_us(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (int64_t)now.tv_sec * 1000000 + now.tv_nsec / 1000;
}

/* Handles the compositor's events until deadline, in microseconds of the
 * monotonic clock (-1: for ever). */
static int serve_until(struct wl_display* display, int64_t deadline)
{
    for (;;) {
        while (wl_display_prepare_read(display) != 0) wl_display_dispatch_pending(display);
        if (wl_display_flush(display) < 0 && errno != EAGAIN) return -1;
        struct timespec timeout = {0, 0};
        if (deadline >= 0) {
            int64_t left = deadline - now_us();
            if (left < 0) left = 0;
            timeout.tv_sec = (time_t)(left / 1000000);
            timeout.tv_nsec = (long)(left % 1000000) * 1000;
        }
        struct pollfd pfd = {wl_display_get_fd(display), POLLIN, 0};
        int ready = ppoll(&pfd, 1, deadline >= 0 ? &timeout : NULL, NULL);
        if (ready <= 0) {
            wl_display_cancel_read(display);
            if (ready < 0 && errno != EINTR) return -1;
            if (deadline >= 0 && now_us() >= deadline) return 0;
            continue;
        }
        if (wl_display_read_events(display) < 0) return -1;
        if (wl_display_dispatch_pending(display) < 0) return -1;
    }
}

int main(int argc, char** argv)
{
    int serve = argc >= 4 && strcmp(argv[1], "serve") == 0;
    silent = argc == 3 && strcmp(argv[1], "silent") == 0;
    if (!serve && !silent) {
        fprintf(stderr, "usage: wayland_owner serve GAP_MS TEXT... | wayland_owner silent TEXT\n");
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    struct wl_display* display = wl_display_connect(NULL);
    if (display == NULL) {
        fprintf(stderr, "wayland_owner: no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (manager == NULL || seat == NULL) {
        fprintf(stderr, "wayland_owner: the compositor offers no data-control\n");
        return 1;
    }
    struct zwlr_data_control_device_v1* device = zwlr_data_control_manager_v1_get_data_device(manager, seat);
    if (silent) {
        own(device, argv[2]);
        wl_display_roundtrip(display);
        puts("owned");
        fflush(stdout);
        return serve_until(display, -1) < 0 ? 1 : 0;
    }
    int gap = atoi(argv[2]);
    for (int i = 3; i < argc; ++i) {
        own(device, argv[i]);
        wl_display_flush(display);
        printf("owned %d\n", i - 2);
        fflush(stdout);
        if (i + 1 < argc && serve_until(display, now_us() + (int64_t)gap * 1000) < 0) return 1;
    }
    return serve_until(display, -1) < 0 ? 1 : 0;
}
