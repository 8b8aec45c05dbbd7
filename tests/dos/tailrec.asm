; A tiny DOS program for the launcher's end-to-end test: it writes the command tail it was
; started with (the bytes after its name, as DOS hands them over in the PSP) into TAIL.TXT
; in the current directory, and ends.
;
;   nasm -f bin -o tailrec.com tailrec.asm          a .com program
;   nasm -f bin -DMZ -o tailrec.exe tailrec.asm     the same as an MZ .exe without a PE part

        bits 16

%ifdef MZ
; The smallest MZ header DOS accepts: two paragraphs, no relocations, the code right behind
; it, a stack of 256 bytes after the code in the same segment.
section header start=0
        db      "MZ"
        dw      file_size % 512                 ; bytes in the last 512-byte page
        dw      (file_size + 511) / 512         ; pages in the file
        dw      0                               ; relocations
        dw      2                               ; header size in paragraphs
        dw      16                              ; minimum extra paragraphs (the stack)
        dw      0FFFFh                          ; maximum extra paragraphs
        dw      0                               ; SS, relative to the load segment
        dw      stack_top                       ; SP
        dw      0                               ; checksum
        dw      start                           ; IP
        dw      0                               ; CS, relative to the load segment
        dw      1Ch                             ; relocation table offset
        dw      0                               ; overlay number
        times   32 - ($ - $$) db 0
section text follows=header vstart=0
%else
        org     100h
%endif

start:
        ; DS points at the PSP on entry, in both forms; keep it for the tail.
        mov     bp, ds
        push    cs
        pop     ds
        mov     dx, file_name
        mov     ah, 3Ch                         ; create file
        xor     cx, cx
        int     21h
        jc      failed
        mov     bx, ax
        mov     ds, bp
        mov     ah, 40h                         ; write the tail: length at 80h, text at 81h
        xor     ch, ch
        mov     cl, [80h]
        mov     dx, 81h
        int     21h
        jc      failed
        mov     ah, 3Eh                         ; close
        int     21h
        mov     ax, 4C00h
        int     21h
failed:
        mov     ax, 4C01h
        int     21h

file_name:
        db      "TAIL.TXT", 0

%ifdef MZ
code_end:
code_size       equ code_end - start
stack_top       equ (code_size + 256 + 15) & ~15
file_size       equ 32 + code_size
%endif
