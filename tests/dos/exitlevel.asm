; A tiny DOS program for the launcher's end-to-end test of error levels: it prints a line
; and ends with the error level given by the first digit of its command tail (0 without).
;
;   nasm -f bin -o exitlevel.com exitlevel.asm

        bits 16
        org     100h

start:
        mov     dx, message
        mov     ah, 09h                         ; print the text up to "$"
        int     21h
        xor     al, al                          ; level 0 unless a digit follows
        mov     si, 81h
        xor     ch, ch
        mov     cl, [80h]
        jcxz    done
find_digit:
        lodsb
        cmp     al, '0'
        jb      next
        cmp     al, '9'
        ja      next
        sub     al, '0'
        jmp     done
next:
        loop    find_digit
        xor     al, al
done:
        mov     ah, 4Ch
        int     21h

message:
        db      "EXITLEVEL: Datei nicht gefunden (Testprogramm)", 13, 10, "$"
