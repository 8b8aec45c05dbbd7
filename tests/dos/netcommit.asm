; A stand-in for the game's network launcher COMMIT, for the test of the network test with
; every player on one computer: it reads its player number from its own DUKE3D.CFG
; (PlayerName = "Tester" is player 1, "Tester 2" player 2 ...), waits a few seconds for the
; other players' DOSBoxes, and runs DOSBox's own "IPXNET PING" into PING.TXT in its folder
; (every other instance on the IPX network answers). The first player then ends after a
; while, as a game ends; the others play on until they are ended.
;
;   nasm -f bin -o netcommit.exe netcommit.asm          an MZ .exe without a PE part

        bits 16

BUFFER_SIZE     equ 4096

section header start=0
        db      "MZ"
        dw      file_size % 512                 ; bytes in the last 512-byte page
        dw      (file_size + 511) / 512         ; pages in the file
        dw      0                               ; relocations
        dw      2                               ; header size in paragraphs
        dw      (BUFFER_SIZE + 512) / 16        ; minimum extra paragraphs (buffer and stack)
        dw      (BUFFER_SIZE + 512) / 16        ; maximum: the rest is left for COMMAND
        dw      0                               ; SS, relative to the load segment
        dw      stack_top                       ; SP
        dw      0                               ; checksum
        dw      start                           ; IP
        dw      0                               ; CS, relative to the load segment
        dw      1Ch                             ; relocation table offset
        dw      0                               ; overlay number
        times   32 - ($ - $$) db 0
section text follows=header vstart=0

start:
        push    cs
        pop     ds
        mov     [psp], es
        ; Give back what the program does not use, so that COMMAND can run.
        mov     bx, (code_size + BUFFER_SIZE + 512 + 256 + 15) / 16 + 1
        mov     ah, 4Ah
        int     21h

        ; Which player this is, from its settings: "Tester" is player 1, "Tester 2" player 2 ...
        mov     byte [player], 1
        mov     dx, cfg_name
        mov     ax, 3D00h
        int     21h
        jc      numbered
        mov     bx, ax
        mov     dx, buffer
        mov     cx, BUFFER_SIZE
        mov     ah, 3Fh
        int     21h
        jc      numbered
        mov     [read_count], ax
        mov     ah, 3Eh
        int     21h
        push    cs
        pop     es
        mov     si, buffer
        mov     cx, [read_count]
search:
        cmp     cx, name_length + 2
        jb      numbered
        push    cx
        push    si
        mov     di, name_text
        mov     cx, name_length
        repe    cmpsb
        pop     si
        pop     cx
        je      found
        inc     si
        dec     cx
        jmp     search
found:
        cmp     byte [si + name_length], ' '
        jne     numbered
        mov     al, [si + name_length + 1]
        sub     al, '0'
        mov     [player], al
numbered:

        ; The others join meanwhile; the players ping one after another (a DOSBox busy with
        ; its own ping answers no other), about two and a half seconds apart.
        mov     al, [player]
        dec     al
        mov     ah, 45
        mul     ah
        add     ax, 90
        mov     cx, ax
        call    wait_ticks

        ; COMMAND /C IPXNET PING >>PING.TXT
        mov     [saved_sp], sp
        mov     [saved_ss], ss
        mov     word [block + 2], command_tail
        mov     [block + 4], cs
        mov     word [block + 6], fcb
        mov     [block + 8], cs
        mov     word [block + 10], fcb
        mov     [block + 12], cs
        push    cs
        pop     es
        mov     bx, block
        mov     dx, comspec
        mov     ax, 4B00h
        int     21h
        cli
        mov     ss, [cs:saved_ss]
        mov     sp, [cs:saved_sp]
        sti
        push    cs
        pop     ds

        cmp     byte [player], 1
        jne     play_on
        mov     cx, 273                         ; about fifteen seconds of play
        call    wait_ticks
        mov     ax, 4C00h
        int     21h

play_on:
        mov     cx, 18
        call    wait_ticks
        jmp     play_on

; Waits CX timer ticks (18.2 a second).
wait_ticks:
        push    cx
        xor     ah, ah
        int     1Ah
        mov     [last_tick], dx
        pop     cx
.next:
        push    cx
.same:
        xor     ah, ah
        int     1Ah
        cmp     dx, [last_tick]
        je      .same
        mov     [last_tick], dx
        pop     cx
        loop    .next
        ret

comspec:        db      "Z:\COMMAND.COM", 0
command_tail:   db      command_length
command_text:   db      " /C IPXNET PING >>PING.TXT"
command_length  equ     $ - command_text
                db      13
cfg_name:       db      "DUKE3D.CFG", 0
name_text:      db      'Tester'
name_length     equ     $ - name_text
fcb:            times 16 db 0
block:          times 14 db 0
psp:            dw      0
saved_sp:       dw      0
saved_ss:       dw      0
last_tick:      dw      0
read_count:     dw      0
player:         db      0

code_end:
code_size       equ code_end - start
buffer          equ (code_size + 15) & ~15
stack_top       equ buffer + BUFFER_SIZE + 512
file_size       equ 32 + code_size
